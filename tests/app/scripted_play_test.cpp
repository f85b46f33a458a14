// Level 1 played through the program as a person would, by keyboard and by the
// on-screen pedals, from the input scripts in tests/scripts/.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/GameRun.h"

namespace {

// The summary line, its fields in their order.
nlohmann::ordered_json play(const std::string& script) {
  static int run = 0;
  auto dir = std::filesystem::temp_directory_path() /
             ("marvane-play-" + std::to_string(::getpid()) + "-" + std::to_string(run++));
  std::filesystem::remove_all(dir);
  app::Options o;
  o.headless = true;
  o.data_dir = dir.string();
  o.level = 1;
  o.script = std::string(MARVANE_SOURCE_DIR) + "/tests/scripts/" + script;
  std::ostringstream out, err;
  EXPECT_EQ(app::run_game(o, out, err), 0) << err.str();
  std::filesystem::remove_all(dir);
  return nlohmann::ordered_json::parse(out.str());
}

TEST(ScriptedPlayTest, LevelOneIsWonAndLostByKeyboardAndByThePedals) {
  struct Case {
    const char* script;
    const char* outcome;
    int coins;  // 200 to start, 25 for a first win of level 1
    int unlocked;
    const char* touched = "cone";  // a loss's touched kind (the losing scripts swerve into cones)
  } cases[] = {
      {"level1_win_keyboard.txt", "won", 225, 1},
      {"level1_lose_keyboard.txt", "lost", 200, 0},
      {"level1_win_touch.txt", "won", 225, 1},
      {"level1_lose_touch.txt", "lost", 200, 0},
      // Off the open back edge: decided, not playing for ever.
      {"level1_reverse_off_the_lot.txt", "lost", 200, 0, "lot's edge"},
  };
  for (const auto& c : cases) {
    auto j = play(c.script);
    EXPECT_EQ(j["outcome"], c.outcome) << c.script;
    EXPECT_EQ(j["coins"], c.coins) << c.script;
    EXPECT_EQ(j["levels_unlocked"], c.unlocked) << c.script;
    // After the fields above: a win's stars, a loss's touched kind.
    const std::string last = std::prev(j.end()).key();
    if (std::string(c.outcome) == "won") {
      EXPECT_EQ(last, "stars") << c.script;
      EXPECT_GE(j.value("stars", 0), 1) << c.script;
      EXPECT_LE(j.value("stars", 0), 3) << c.script;
    } else {
      EXPECT_EQ(last, "touched") << c.script;
      EXPECT_EQ(j.value("touched", ""), c.touched) << c.script;
    }
  }
}

}  // namespace

TEST(ScriptedPlayTest, PlayAndALevelButtonInTheMenuOpenTheLevelThroughTheLoadingScreen) {
  auto dir = std::filesystem::temp_directory_path() / ("marvane-menu-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  auto script = dir / "play.txt";
  std::filesystem::create_directories(dir);
  // The daily calendar opens over the menu on a fresh start; it is closed through its prize first.
  std::ofstream(script) << "4 click buttonClaim\n4.2 click buttonCloseReward\n5 click NextPanel level_panel_parent\n"
                           "5.5 click Level 1\n";
  app::Options o;
  o.headless = true;
  o.data_dir = dir.string();
  o.seconds = 14.0;  // the run's own time: the interstitial on the road into the level takes some of it
  o.script = script.string();
  std::ostringstream out, err;
  ASSERT_EQ(app::run_game(o, out, err), 0) << err.str();
  auto j = nlohmann::json::parse(out.str());
  EXPECT_EQ(j["scene"], "GamePlay");
  EXPECT_EQ(j["level"], 1);
  EXPECT_EQ(j["outcome"], "playing");
  std::filesystem::remove_all(dir);
}

TEST(ScriptedPlayTest, FromAFreshStartTheMenuLeadsToLevelOneWhichIsWonThenNextThenHome) {
  auto dir = std::filesystem::temp_directory_path() / ("marvane-road-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  app::Options o;
  o.headless = true;
  o.autopilot = true;
  o.data_dir = dir.string();
  o.seconds = 34.0;
  o.script = std::string(MARVANE_SOURCE_DIR) + "/tests/scripts/menu_road.txt";
  // The script's timings leave no room for the interstitials between the scenes.
  o.ads_profile = services::AdsProfile::none();
  std::ostringstream out, err;
  ASSERT_EQ(app::run_game(o, out, err), 0) << err.str();
  auto j = nlohmann::json::parse(out.str());
  EXPECT_EQ(j["scene"], "MainMenu");
  EXPECT_EQ(j["level"], 2);  // the next level was under way when the player went home
  EXPECT_EQ(j["coins"], 325);  // 200 to start, 100 for day 1 of the calendar, 25 for a first win of level 1
  EXPECT_EQ(j["levels_unlocked"], 1);
  std::filesystem::remove_all(dir);
}

TEST(ScriptedPlayTest, SecondsCountTheRunsTimeSoAPausedLevelStillEnds) {
  auto dir = std::filesystem::temp_directory_path() / ("marvane-pause-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto script = dir / "pause.txt";
  std::ofstream(script) << "1 click Pause\n";
  app::Options o;
  o.headless = true;
  o.data_dir = dir.string();
  o.level = 1;
  o.seconds = 3.0;
  o.script = script.string();
  std::ostringstream out, err;
  ASSERT_EQ(app::run_game(o, out, err), 0) << err.str();
  auto j = nlohmann::json::parse(out.str());
  EXPECT_EQ(j["frames"], 180);                // three seconds of 1/60 s frames, not the headless limit
  EXPECT_LT(j["game_seconds"].get<double>(), 1.1);  // game time stood still from the pause on
  std::filesystem::remove_all(dir);
}
