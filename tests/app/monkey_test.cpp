// The monkey plays the real game from start-up and checks its rules after every frame;
// a broken rule ends the run with the seed, the frame and the rule.
#include "app/Monkey.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/GameRun.h"
#include "engine/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "game/state/SaveData.h"

namespace {

// What one run leaves behind: the exit code, the JSON summary from standard output, the text of
// standard error and the content of the log file.
struct MonkeyRun {
  int code;
  nlohmann::json summary;
  std::string err;
  std::string log;
};

// Plays one run in a data directory of its own. The process id and the counter keep parallel test
// processes and a second run with the same seed from sharing saves, which would change the
// outcome.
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
  o.ads_profile = services::AdsProfile::none();
  std::ostringstream out, err;
  // The order of the members matters: a braced list is evaluated from left to right, so the game
  // has finished before err.str() copies what it wrote.
  MonkeyRun r{app::run_game(o, out, err), {}, err.str(), {}};
  // Parsing throws on anything but one JSON document, so standard output must hold the summary
  // alone.
  r.summary = nlohmann::json::parse(out.str());
  // The log lives inside the run's directory and has to be read before that is removed.
  std::ifstream log(dir / "marvane.log");
  r.log.assign(std::istreambuf_iterator<char>(log), {});
  std::filesystem::remove_all(dir);
  return r;
}

TEST(MonkeyTest, ItPlaysFromStartUpThroughTheMenuIntoLevelsAndRepeatsItsRunFromTheSeed) {
  MonkeyRun first = run_monkey(3000, 5);
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_NE(first.err.find("monkey: seed 5, 3000 actions"), std::string::npos) << first.err;
  EXPECT_NE(first.log.find("scene loaded: MainMenu"), std::string::npos);
  EXPECT_NE(first.log.find("scene loaded: GamePlay"), std::string::npos);

  // The second run starts from an empty directory too, so the seed is the one input that decides
  // its actions.
  MonkeyRun again = run_monkey(3000, 5);
  // This field is left out of the comparison; the remaining fields must match exactly.
  first.summary.erase("wall_seconds");
  again.summary.erase("wall_seconds");
  EXPECT_EQ(first.summary, again.summary);
}

// A screen whose only button does something the game's rules forbid: faults the monkey must find.
struct PlantedFault {
  // Compared word for word with the name of the violation, so a rule reworded in the monkey must
  // be reworded here.
  const char* rule;
  std::function<void(engine::Engine&)> press;
};

TEST(MonkeyTest, EachBrokenRuleEndsTheRunNamingTheSeedTheFrameAndTheRule) {
  const PlantedFault faults[] = {
      {"time never stopped without the pause panel or an advert", [](engine::Engine& e) { e.time().set_time_scale(0.0f); }},
      {"coins change only by a payment or purchase the rules allow",
       [](engine::Engine&) { game::SaveData::add_coins(5); }},
      {"\"LevelsUnlocked\" within 0..500, never lower, raised only by a win or a skip of that level",
       [](engine::Engine&) { game::SaveData::level(game::SaveData::level() == 3 ? 2 : 3); }},
      {"no scene load started twice",
       [](engine::Engine& e) {
         // Both loads start within one press, so no frame runs between them to finish the first.
         e.load_scene(0);
         e.load_scene(0);
       }},
  };
  for (const PlantedFault& fault : faults) {
    SCOPED_TRACE(fault.rule);
    engine::Engine e;
    // A new engine and an empty store in memory for each fault keep one fault's coins and levels
    // from reaching the next.
    e.set_store(std::shared_ptr<engine::KeyValueStore>(engine::KeyValueStore::in_memory()));
    e.set_build_order(
        {{"Faulty", [&fault](engine::Engine& en) {
            auto& canvas = en.create_object("Canvas");
            canvas.add_component<engine::Canvas>();
            // One button over the whole canvas: every tap presses it.
            auto& button = en.create_object("fault", &canvas);
            engine::UiRectDef rect;
            rect.size = engine::Vec2(1280.0f, 720.0f);
            button.add_component<engine::UiRect>(rect);
            button.add_component<engine::Image>();
            // The listener holds references; both the engine and the fault outlive the button,
            // which goes with the engine at the end of the pass.
            button.add_component<engine::Button>().add_listener([&en, &fault] { fault.press(en); });
          }}});
    e.load_scene_now(0);
    auto& monkey = e.add_system(std::make_unique<app::Monkey>(e, 100000, 3));
    while (!e.quit_requested() && e.time().frame_count() < 100000) e.frame(1.0f / 60.0f);
    // The loop also ends at its frame limit, so this tells a found fault from a run that merely
    // ran out, and guards the reads of the violation below.
    ASSERT_TRUE(monkey.violation().has_value());
    EXPECT_EQ(monkey.violation()->name, fault.rule);
    EXPECT_LT(monkey.events_started(), 100000);
    const std::string report = monkey.report();
    // No frame runs after the monkey asks to quit, so the engine's count is still the frame of the
    // violation.
    EXPECT_NE(report.find("seed 3, frame " + std::to_string(e.time().frame_count()) + ": rule \""), std::string::npos)
        << report;
  }
}

}  // namespace
