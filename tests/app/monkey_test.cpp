// The monkey plays the real game from start-up and checks its rules after every frame;
// a broken rule ends the run with the seed, the frame and the rule.
#include "app/Monkey.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/GameRun.h"
#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/play/PlayWidgets.h"
#include "vehicle/ControlMode.h"

namespace {

struct MonkeyRun {
  int code;
  nlohmann::json summary;
  std::string err;
  std::string log;
};

MonkeyRun run_monkey(long long events, unsigned long long seed) {
  static int n = 0;
  const auto dir = std::filesystem::temp_directory_path() /
                   ("marvane-monkey-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
  std::filesystem::remove_all(dir);
  app::Options o;
  o.data_dir = dir.string();
  o.monkey = events;
  o.seed = seed;
  o.ads = "none";
  std::ostringstream out, err;
  MonkeyRun r{app::run_game(o, out, err), {}, err.str(), {}};
  r.summary = nlohmann::json::parse(out.str());
  std::ifstream log(dir / "marvane.log");
  r.log.assign(std::istreambuf_iterator<char>(log), {});
  std::filesystem::remove_all(dir);
  engine::ControlMode::set_current(0);  // the monkey taps the mode button; the mode is global for the process
  return r;
}

TEST(MonkeyTest, ItPlaysFromStartUpThroughTheMenuIntoLevelsAndRepeatsItsRunFromTheSeed) {
  MonkeyRun first = run_monkey(3000, 5);
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_NE(first.err.find("monkey: seed 5, 3000 actions"), std::string::npos) << first.err;
  EXPECT_NE(first.log.find("scene loaded: MainMenu"), std::string::npos);
  EXPECT_NE(first.log.find("scene loaded: GamePlay"), std::string::npos);

  MonkeyRun again = run_monkey(3000, 5);
  first.summary.erase("wall_seconds");
  again.summary.erase("wall_seconds");
  EXPECT_EQ(first.summary, again.summary);
}

// A screen whose only button stops time, with no pause panel: a fault the monkey must find.
void build_faulty_screen(engine::Engine& e) {
  auto& canvas = e.create_object("Canvas");
  canvas.add_component<engine::Canvas>();
  auto& stop = game::widgets::image(e, canvas, "stop", engine::Vec2(0.5f), engine::Vec2(0.0f),
                                    engine::Vec2(1280.0f, 720.0f), game::widgets::kGreen);
  stop.object().add_component<engine::Button>().add_listener([&e] { e.time().set_time_scale(0.0f); });
}

TEST(MonkeyTest, ABrokenRuleEndsTheRunNamingTheSeedTheFrameAndTheRule) {
  engine::Engine e;
  e.set_build_order({{"Faulty", build_faulty_screen}});
  e.load_scene_now(0);
  auto& monkey = e.add_system(std::make_unique<app::Monkey>(e, 100000, 3));
  while (!e.quit_requested() && e.time().frame_count() < 100000) e.frame(1.0f / 60.0f);
  ASSERT_TRUE(monkey.violation().has_value());
  EXPECT_EQ(monkey.violation()->name, "time never stopped without the pause panel");
  EXPECT_LT(monkey.events_started(), 100000);
  const std::string report = monkey.report();
  EXPECT_NE(report.find("seed 3, frame " + std::to_string(e.time().frame_count())), std::string::npos) << report;
  EXPECT_NE(report.find("\"time never stopped without the pause panel\""), std::string::npos) << report;
}

}  // namespace
