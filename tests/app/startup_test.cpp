/*
 * Drives the start-up scenes and the loading screen with fixed frames of 1/60 s and measures game
 * time, so long waits cost no real time. The chain is run once with the game's own build order,
 * whose waits are read from the live components, and once with bare scenes that keep the
 * components' defaults. The loading screen is checked first through its two pure functions, then
 * as a component that carries an engine from one scene to the next. In each engine the build order
 * is set before the first scene is loaded, and components are read while their scene is active.
 */
#include <gtest/gtest.h>

#include "content/StartupScenes.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/state/Inro.h"
#include "game/state/_loading_screen.h"
#include "game/state/introLoader.h"

namespace {

// Runs 1/60 s frames until the active scene is `name`; returns the game time then, or -1.
double time_to_reach(engine::Engine& e, const std::string& name, double limit = 60.0) {
  // The limit is on the engine's total game time, not on the time since this call, so a later call
  // also returns the time since the start.
  while (e.time().time() < limit) {
    e.frame(1.0f / 60.0f);
    if (e.active_scene() && e.active_scene()->name() == name) return e.time().time();
  }
  // No expected time lies near -1, so a scene that is not reached fails the caller's comparison.
  return -1.0;
}

TEST(StartupChainTest, TheGameReachesTheMenuAfterTheConfiguredWaits) {
  engine::Engine e;
  e.set_build_order(content::build_order());
  e.load_scene_now(content::kSplashScene);
  // The waits the scene files configure.
  const double splash_wait = e.find("introLoader")->get_component<game::introLoader>()->LoadingTime;
  double intro = time_to_reach(e, "Intro");
  // This component belongs to the second scene, so it can be looked up only once that scene is
  // active.
  const double intro_wait = e.find("Inro")->get_component<game::Inro>()->loadingTime;
  double menu = time_to_reach(e, "MainMenu");
  const double frame = 1.0 / 60.0;
  EXPECT_NEAR(splash_wait, 1.0, 1e-6);
  EXPECT_NEAR(intro_wait, 1.0, 1e-6);
  EXPECT_NEAR(intro, splash_wait, 2 * frame);
  // The waits add up, 1 + 1 = 2 s, and one more frame of slack than above covers the second scene
  // change: 3/60 = 0.05 s.
  EXPECT_NEAR(menu, splash_wait + intro_wait, 3 * frame);
}

// The two totals give the default waits: 15 s for the first component and 23 - 15 = 8 s for the
// second.
TEST(StartupChainTest, DefaultWaitsReachTheMenuAfterFifteenOrTwentyThreeSeconds) {
  auto menu = [](engine::Engine&) {};
  auto splash = [](engine::Engine& e) { e.create_object("l").add_component<game::introLoader>(); };
  auto intro = [](engine::Engine& e) { e.create_object("l").add_component<game::Inro>(); };
  struct Case {
    std::vector<engine::SceneDefinition> order;
    double want;
  } cases[] = {
      {{{"Splash", splash}, {"MainMenu", menu}}, 15.0},                     // one start-up scene
      {{{"Splash", splash}, {"Intro", intro}, {"MainMenu", menu}}, 23.0},  // followed by a second
  };
  for (auto& c : cases) {
    engine::Engine e;
    e.set_build_order(c.order);
    e.load_scene_now(0);
    EXPECT_NEAR(time_to_reach(e, "MainMenu"), c.want, 3.0 / 60.0);
  }
}

TEST(LoadingScreenTest, TheBarAndLabelShowTheLoadProgress) {
  struct Case {
    float progress;
    float fill;
    const char* label;
  } cases[] = {
      {0.0f, 0.0f, "0 %"},
      {0.45f, 0.5f, "50 %"},  // half-way through loading
      {0.9f, 1.0f, "100 %"},  // loading done: the bar is full
  };
  for (const auto& c : cases) {
    // The fill matches the progress divided by 0.9, as 0.45 / 0.9 = 0.5. The label is made from
    // this computed fill, so the bar and the text are checked as a pair.
    float fill = game::_loading_screen::fill_for_progress(c.progress);
    EXPECT_NEAR(fill, c.fill, 1e-6);
    EXPECT_EQ(game::_loading_screen::label_for_fill(fill), c.label);
  }
}

TEST(LoadingScreenTest, EnablingItLoadsItsSceneAsynchronouslyWhileTheBarFills) {
  engine::Engine e;
  engine::Ref<engine::Image> bar;
  engine::Ref<engine::Text> label;
  engine::SceneObject* panel = nullptr;
  // The builder runs inside load_scene_now and fills the three variables above through its
  // references.
  e.set_build_order({{"Menu",
                      [&](engine::Engine& en) {
                        panel = &en.create_object("_loading_panel");
                        auto& b = en.create_object("_loading_bar", panel).add_component<engine::Image>();
                        auto& t = en.create_object("_loading_percentage", panel).add_component<engine::Text>();
                        auto& screen = panel->add_component<game::_loading_screen>();
                        // Index 1 is the second scene in this build order, the one the loop below
                        // waits for.
                        screen._scene_index = 1;
                        screen._loading_bar = b.ref<engine::Image>();
                        screen._loading_percentage = t.ref<engine::Text>();
                        bar = screen._loading_bar;
                        label = screen._loading_percentage;
                        // The panel starts inactive so that the load begins when the test enables
                        // it, not with the scene.
                        panel->set_active(false);
                      }},
                     {"GamePlay", nullptr}});
  // Spreading the load over several frames leaves frames in which the bar can be seen part-way.
  e.set_async_load_frames(4);
  e.load_scene_now(0);
  e.frame(1.0f / 60.0f);
  panel->set_active(true);
  std::vector<float> fills;
  // The bar belongs to the first scene, so it is read only while that scene is active; the frame
  // limit ends the loop if the load does not finish.
  while (e.active_scene()->name() == "Menu" && e.time().frame_count() < 20) {
    fills.push_back(bar->fill_amount());
    e.frame(1.0f / 60.0f);
  }
  EXPECT_EQ(e.active_scene()->name(), "GamePlay");
  // An empty list would count as sorted and has no last element, so the size is checked first.
  ASSERT_GE(fills.size(), 3u);
  EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
  EXPECT_GE(fills.back(), 0.5f);
}

}  // namespace
