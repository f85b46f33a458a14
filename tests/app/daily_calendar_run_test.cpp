// The real program, headless, with the wall clock moved by --clock-offset: day 1 is claimed on
// a fresh start; a run 30 hours later offers day 2, one 50 hours later starts again at day 1.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "engine/WallClock.h"

namespace {

struct MenuRun {
  nlohmann::json summary;
  std::string log;
};

MenuRun run_menu(const std::filesystem::path& dir, double clock_offset, const std::string& script_text) {
  const std::filesystem::path script = dir / "script.txt";
  std::ofstream(script) << script_text;
  app::Options o;
  o.headless = true;
  o.data_dir = dir.string();
  o.seconds = 5.0;  // the menu is reached at 2 s
  o.clock_offset_hours = clock_offset;
  o.script = script.string();
  std::ostringstream out, err;
  EXPECT_EQ(app::run_game(o, out, err), 0) << err.str();
  engine::WallClock::set_offset({});
  std::ifstream in(dir / "marvane.log");
  std::stringstream log;
  log << in.rdbuf();
  std::filesystem::remove(dir / "marvane.log");
  return {nlohmann::json::parse(out.str()), log.str()};
}

TEST(DailyCalendarRun, TheClockOffsetShowsTheNextDayAndTheResetEndToEnd) {
  const auto dir = std::filesystem::temp_directory_path() / ("marvane-calendar-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // A fresh start: the calendar opens by itself and day 1 (100 coins) is claimed.
  MenuRun first = run_menu(dir, 0.0, "4 click buttonClaim\n4.2 click buttonCloseReward\n");
  EXPECT_EQ(first.summary["coins"], 300);
  // 30 hours later day 2 (150 coins) waits and is claimed.
  MenuRun later = run_menu(dir, 30.0, "4 click buttonClaim\n");
  EXPECT_NE(later.log.find("wall clock moved by 30"), std::string::npos);
  EXPECT_NE(later.log.find("Player can claim prize 2"), std::string::npos);
  EXPECT_EQ(later.summary["coins"], 450);
  // 50 hours after that claim the calendar starts again at day 1.
  MenuRun gap = run_menu(dir, 80.0, "4 click buttonClaim\n");
  EXPECT_NE(gap.log.find("Prize reset"), std::string::npos);
  EXPECT_EQ(gap.summary["coins"], 550);
  std::filesystem::remove_all(dir);
}

}  // namespace
