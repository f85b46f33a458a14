// Many seeded runs of the real gameplay scene with the autopilot over the "flaky"
// advertising networks (fills and failures at random, late callbacks, loads that never
// answer, start-up from another thread): whatever the adverts do, every flow ends
// with its panel, time runs unless the pause panel is up, and coins are paid exactly
// as the rules say, once, and durably.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/Autopilot.h"
#include "audio/ClipSynthesis.h"
#include "content/ContentTemplates.h"
#include "content/StartupScenes.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/UiRouter.h"
#include "game/ads/_ads_manager.h"
#include "game/play/GameManager.h"
#include "game/play/VehicleBody.h"
#include "game/state/LevelRun.h"
#include "game/state/RunState.h"
#include "game/state/SaveData.h"
#include "physics/PhysicsSystem.h"
#include "services/ads/SimulatedAds.h"
#include "vehicle/ControlMode.h"

namespace {

using game::GameManager;
using game::SaveData;

enum class Flow { Win, Lose, Pause, Skip, Double };
const char* const kFlowNames[] = {"win", "lose", "pause", "skip", "double"};
constexpr float kFrame = 1.0f / 60.0f;

class ChaosRun {
 public:
  ChaosRun(const std::filesystem::path& dir, unsigned seed, int level) : dir_(dir), level_(level) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    game::RunState::reset();
    engine_.set_store(std::shared_ptr<engine::KeyValueStore>(engine::KeyValueStore::open(dir_ / "prefs.sqlite3")));
    engine::synthesize_clips(engine_.clips());  // the scene file names its clips
    engine_.add_system(std::make_unique<game::LevelRun>());
    engine_.add_system(std::make_unique<engine::PhysicsSystem>(engine_));
    engine_.add_system(std::make_unique<app::Autopilot>(engine_));
    engine_.add_system(std::make_unique<services::SimulatedAds>(engine_, services::AdsProfile::flaky(), seed, true))
        .install();
    content::register_content_templates(engine_);
    engine_.set_build_order(content::build_order());
    SaveData::_current_level_selected = level;
    engine_.load_scene_now(content::kGamePlayScene);
  }

  GameManager* gm() const { return GameManager::_instance.get(); }
  static bool shown(const engine::Ref<engine::SceneObject>& o) { return o && o->active_in_hierarchy(); }
  // The level manager's panel, shown.
  bool panel(engine::Ref<engine::SceneObject> GameManager::*which) const { return gm() && shown(gm()->*which); }
  bool paused_panel() const { return gm() && shown(gm()->_level_pause_panel); }
  bool reward_panel() const { return gm() && shown(gm()->RewadPanel); }

  // Runs frames until `done` holds; false after `limit` seconds of frames. Checks on every
  // frame that game time only stands still under the pause panel or an advert.
  bool run_until(const std::function<bool()>& done, float limit) {
    for (int i = 0; i < static_cast<int>(limit / kFrame); ++i) {
      if (done()) return true;
      engine_.frame(kFrame);
      const bool advert = engine_.find("TestAdFullScreen") != nullptr;
      if (engine_.time().time_scale() == 0.0f && !advert && !paused_panel()) {
        ADD_FAILURE() << "time stands still with neither the pause panel nor an advert";
        return false;
      }
    }
    return done();
  }
  void click(const char* name) { engine::UiRouter::click_object(engine_, name); }
  bool won() { return run_until([this] { return gm() && gm()->coins_paid(); }, 120.0f); }
  void lose() {
    auto& zone = engine_.create_object("ChaosFail");
    zone.set_tag("Fail");
    engine::Contact c;
    c.other_object = zone.ref();
    if (GameManager* m = gm())
      if (auto* body = m->_vehicles->get_component<game::VehicleBody>()) body->on_trigger_enter(c);
  }
  int stored_coins() const {
    auto store = engine::KeyValueStore::open(dir_ / "prefs.sqlite3");
    return store->get_int("coins", game::default_coins);
  }

  engine::Engine engine_;

 private:
  std::filesystem::path dir_;
  int level_;
};

TEST(AdsChaosTest, FlakyAdvertsNeverStallAFlowNorPayOtherwiseThanTheRules) {
  const auto dir = std::filesystem::temp_directory_path() / ("marvane-chaos-" + std::to_string(::getpid()));
  const int saved_mode = engine::ControlMode::current();
  for (unsigned seed = 1; seed <= 60; ++seed) {
    const Flow flow = static_cast<Flow>(seed % 5);
    const int level = 1 + static_cast<int>(seed / 5) % 3;
    SCOPED_TRACE(std::string(kFlowNames[static_cast<int>(flow)]) + ", level " + std::to_string(level) + ", seed " +
                 std::to_string(seed));
    engine::LogCapture log;
    ChaosRun run(dir, seed, level);
    const int start_coins = SaveData::Coins();
    const int bonus = level * GameManager::kCoinsPerLevel;
    run.run_until([] { return false; }, 1.5f);  // the car is under way, adverts start up

    switch (flow) {
      case Flow::Win:
        ASSERT_TRUE(run.won());
        EXPECT_TRUE(run.panel(&GameManager::_level_complete_panel));
        EXPECT_EQ(SaveData::Coins(), start_coins + bonus);
        break;
      case Flow::Lose:
        run.lose();
        ASSERT_TRUE(run.run_until([&] { return run.panel(&GameManager::_level_fail_panel); }, 20.0f))
            << log.all();
        EXPECT_EQ(SaveData::Coins(), start_coins);
        EXPECT_EQ(SaveData::level(), 0);
        break;
      case Flow::Pause:
        run.click("Pause");
        // With or without an interstitial, the pause panel ends up holding time still.
        ASSERT_TRUE(run.run_until([&] { return run.engine_.time().time_scale() == 0.0f && run.paused_panel() &&
                                                 !run.engine_.find("TestAdFullScreen"); },
                                  20.0f));
        run.run_until([] { return false; }, 2.0f);
        EXPECT_EQ(run.engine_.time().time_scale(), 0.0f);
        run.click("resume");
        ASSERT_TRUE(run.won());
        EXPECT_EQ(SaveData::Coins(), start_coins + bonus);
        break;
      case Flow::Skip: {
        run.lose();
        ASSERT_TRUE(run.run_until([&] { return run.panel(&GameManager::_level_fail_panel); }, 20.0f));
        run.click("skip");
        // Earned: the level counts as finished and the next one loads; otherwise the lost panel stays.
        const bool settled = run.run_until(
            [&] { return SaveData::_current_level_selected == level + 1 ||
                         (!run.reward_panel() && !run.engine_.find("TestAdFullScreen")); },
            20.0f);
        run.run_until([] { return false; }, 3.0f);  // late reports change nothing more
        EXPECT_TRUE(settled);
        if (SaveData::_current_level_selected == level + 1) {
          EXPECT_EQ(SaveData::level(), level);
        } else {
          EXPECT_EQ(SaveData::level(), 0);
          EXPECT_EQ(SaveData::_current_level_selected, level);
          EXPECT_TRUE(run.panel(&GameManager::_level_fail_panel));
        }
        EXPECT_FALSE(run.reward_panel());
        EXPECT_EQ(SaveData::Coins(), start_coins);
        break;
      }
      case Flow::Double: {
        ASSERT_TRUE(run.won());
        run.click("adButton");
        run.run_until([] { return false; }, 12.0f);  // wait, advert, reward, late reports
        EXPECT_FALSE(run.reward_panel());
        const int paid = SaveData::Coins() - start_coins;
        EXPECT_TRUE(paid == bonus || paid == 2 * bonus) << paid;
        EXPECT_TRUE(run.panel(&GameManager::_level_complete_panel));
        break;
      }
    }
    EXPECT_EQ(run.stored_coins(), SaveData::Coins());
  }
  std::filesystem::remove_all(dir);
  engine::ControlMode::set_current(saved_mode);
}

}  // namespace
