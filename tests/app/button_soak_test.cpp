// Random presses of every gameplay button and the back key, at random moments of real
// levels driven by the autopilot: the game never crashes, never stops time without the
// pause panel on screen, and never pays more for a level than its win (and one doubling).
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "app/Autopilot.h"
#include "content/ContentTemplates.h"
#include "content/StartupScenes.h"
#include "engine/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/UiRouter.h"
#include "game/state/SaveData.h"
#include "physics/PhysicsSystem.h"

namespace {

const char* const kButtons[] = {"Pause", "resume", "restart", "home", "next", "skip",
                                "rate",  "rateClose", "adButton", "Siren", "Change_control"};

TEST(ButtonSoakTest, AnyOrderOfPressesKeepsTimeRunningUnlessPausedAndPaysAtMostOnce) {
  auto dir = std::filesystem::temp_directory_path() / ("marvane-soak-" + std::to_string(::getpid()));
  std::mt19937 random(7);
  for (int run = 0; run < 60; ++run) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Engine e;
    e.set_store(std::shared_ptr<engine::KeyValueStore>(engine::KeyValueStore::open(dir / "prefs.sqlite3")));
    e.add_system(std::make_unique<engine::PhysicsSystem>(e));
    e.add_system(std::make_unique<app::Autopilot>(e));
    content::register_content_templates(e);
    e.set_build_order(content::build_order());
    const int level = 1 + run % 5;
    game::SaveData::_current_level_selected = level;
    e.load_scene_now(content::kGamePlayScene);
    ASSERT_NE(e.active_scene(), nullptr);
    ASSERT_EQ(e.active_scene()->name(), "GamePlay") << "run " << run << ": the level was not built";

    // The most a run may pay: a first win of every level it can reach, doubled.
    long long ceiling = 200;
    for (int l = level; l <= level + 40; ++l) ceiling += 2LL * 25 * l;
    int last_coins = game::SaveData::Coins();
    std::uniform_int_distribution<int> gap(1, 240), pick(0, static_cast<int>(std::size(kButtons)));
    int next_press = gap(random);
    for (int frame = 0; frame < 60 * 60; ++frame) {
      if (frame == next_press) {
        int k = pick(random);
        if (k == static_cast<int>(std::size(kButtons)))
          e.input().set_key(engine::Key::Escape, true);
        else
          engine::UiRouter::click_object(e, kButtons[k]);
        next_press = frame + gap(random);
      } else if (e.input().key_held(engine::Key::Escape)) {
        e.input().set_key(engine::Key::Escape, false);
      }
      e.frame(1.0f / 60.0f);
      const engine::Scene* scene = e.active_scene();
      ASSERT_NE(scene, nullptr);
      if (scene->name() == "GamePlay" && e.time().time_scale() == 0.0f) {
        ASSERT_NE(e.find("_level_pause_panel"), nullptr) << "run " << run << " frame " << frame;
      }
      ASSERT_GE(game::SaveData::Coins(), last_coins) << "coins never go down";
      last_coins = game::SaveData::Coins();
      if (scene->name() == "MainMenu") break;
    }
    EXPECT_LE(game::SaveData::Coins(), ceiling) << "run " << run;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
