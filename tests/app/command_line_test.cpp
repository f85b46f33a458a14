/*
 * Checks the way from command line text to a finished run. The first tests feed argument lists and
 * script text to the parsers and look at the options, the sorted script lines or the error text.
 * The GameRunTest cases then fill app::Options by hand and call app::run_game, directly or through
 * run(), judging it by its exit code, its JSON summary, its error lines and what it leaves on
 * disk. Folders below the temp dir carry the process id, so test processes running side by side do
 * not share them. The environment variables are shared by the whole process, so a test that points
 * the assets folder elsewhere has to put it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "app/InputScript.h"
#include "engine/DataDirLock.h"
#include "engine/store/KeyValueStore.h"

namespace {

TEST(CommandLineTest, GoodLinesAreUnderstood) {
  auto r = app::parse_command_line({"--headless", "--data-dir", "/tmp/x", "--level", "12", "--autopilot", "--seconds",
                                    "2.5", "--ads", "none", "--locale", "de_DE", "--seed", "9", "--verify-levels",
                                    "1-10", "--bench"});
  // ASSERT rather than EXPECT: a refused line ends the test here, before the optional `seconds` is
  // dereferenced below.
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.data_dir, "/tmp/x");
  EXPECT_EQ(r.options.level, 12);
  EXPECT_TRUE(r.options.autopilot);
  EXPECT_DOUBLE_EQ(*r.options.seconds, 2.5);
  EXPECT_EQ(r.options.ads, "none");
  EXPECT_EQ(r.options.locale, "de_DE");
  EXPECT_EQ(r.options.seed, 9u);
  EXPECT_EQ(r.options.verify_levels, std::make_pair(1, 10));
  EXPECT_TRUE(r.options.bench);
  EXPECT_TRUE(app::parse_command_line({"--verify-scenes"}).options.verify_scenes);
  EXPECT_EQ(app::parse_command_line({"--window", "2400x1080"}).options.window_size, std::make_pair(2400, 1080));
}

TEST(CommandLineTest, TheClockOffsetTakesNegativeAndFractionalHours) {
  // Only the first element spells out std::pair; that fixes the element type, and the bare braces
  // after it convert to it. "-2.5" also shows that a value starting with a dash is taken as the
  // value, not as another option.
  for (auto [text, hours] : {std::pair{"30", 30.0}, {"-2.5", -2.5}, {"0.25", 0.25}}) {
    auto r = app::parse_command_line({"--clock-offset", text});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_DOUBLE_EQ(r.options.clock_offset_hours, hours) << text;
  }
  EXPECT_DOUBLE_EQ(app::parse_command_line({}).options.clock_offset_hours, 0.0);
}

TEST(CommandLineTest, VerificationTakesAStepAndTheCarsToDrive) {
  auto r = app::parse_command_line({"--verify-levels", "11-500", "--verify-step", "10", "--verify-cars", "all"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.verify_step, 10);
  // "all" stands for the full inclusive range of cars, 1 to 15; the refused "16" in the bad lines
  // below is the first number past it.
  EXPECT_EQ(r.options.verify_cars, std::make_pair(1, 15));
  // A single number becomes a range with equal ends, so "4" gives (4, 4) and code using the option
  // needs to handle only ranges.
  EXPECT_EQ(app::parse_command_line({"--verify-cars", "4"}).options.verify_cars, std::make_pair(4, 4));
  EXPECT_EQ(app::parse_command_line({"--verify-cars", "2-5"}).options.verify_cars, std::make_pair(2, 5));
  EXPECT_TRUE(app::parse_command_line({"--top-view"}).options.top_view);
}

TEST(CommandLineTest, BadLinesAreRefusedWithAReason) {
  // Each row should have just the one fault its remark names. The loop asks only whether the line
  // was refused, so a row with a second mistake would still pass after the check it is meant for
  // had gone. Limits are tried one step outside: level 501 where 500 is accepted above, car 16
  // where 15 is the last.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},                          // unknown option
      {"--level"},                          // missing value
      {"--level", "12x"},                   // not a number
      {"--level", "0"},                     // below the first level
      {"--level", "501"},                   // beyond the last level
      {"--frames", "-3"},                   // negative
      {"--seconds", "nan"},                 // not finite
      {"--verify-levels", "10-1"},          // backwards range
      {"--verify-levels", "1-600"},         // beyond the last level
      {"--verify-edges"},                   // a kind of level verification without the levels
      {"--seconds", "1", "--frames", "2"},  // both limits
      {"--ads", "sometimes"},               // neither a profile nor a file
      {"--clock-offset", "soon"},           // not a number of hours
      {"--clock-offset", "inf"},            // not finite
      {"--clock-offset", "1e9"},            // beyond ten years
      {"--window", "2400"},                 // no height
      {"--window", "10x10"},                // too small to show anything
      {"--headless", "--window", "1280x720"},  // a size without a window
      {"--verify-step", "0"},               // no step
      {"--verify-cars", "16"},              // beyond the last car
      {"--verify-cars", "5-2"},             // backwards range
      {"--monkey", "0"},                    // no events
      {"--monkey", "10", "--level", "3"},   // the monkey starts where a player does
  };
  for (const auto& line : bad) {
    auto r = app::parse_command_line(line);
    // The first word of the row labels a failure, so a row may not be empty.
    EXPECT_FALSE(r.ok()) << line[0];
  }
}

// Here the whole error text is compared. A repeat is found by meaning, not spelling: "--help"
// followed by "-h" counts as twice, and the message names the second spelling. In a conflict the
// message does not follow the order typed: the last row gives --verify-levels first, yet the text
// starts with --verify-scenes.
TEST(CommandLineTest, ARepeatedOrConflictingOptionIsAUsageError) {
  struct Case {
    std::vector<std::string> line;
    const char* error;
  } cases[] = {
      {{"--level", "1", "--level", "2"}, "--level is given twice"},
      {{"--headless", "--headless"}, "--headless is given twice"},
      {{"--help", "-h"}, "-h is given twice"},
      {{"--verify-scenes", "--monkey", "5"}, "--verify-scenes and --monkey cannot be used together"},
      {{"--verify-levels", "1-2", "--verify-scenes"}, "--verify-scenes and --verify-levels cannot be used together"},
  };
  for (const Case& c : cases) {
    auto r = app::parse_command_line(c.line);
    EXPECT_EQ(r.error, c.error);
  }
}

TEST(InputScriptTest, LinesAreReadSortedByTimeAndBadLinesNamed) {
  // The times stand in the order 2, 0.5, 1, 3 and must come back as 0.5 key, 1 touch, 2 click, 3
  // slide. The remark and the blank line yield no entry, which leaves four.
  auto s = app::parse_script(
      "# a comment\n2 click next\n0.5 key down Escape\n\n1 touch down 10 20 3\n3 slide FrontCambers -7.5\n");
  ASSERT_TRUE(s.error.empty()) << s.error;
  ASSERT_EQ(s.lines.size(), 4u);
  EXPECT_EQ(s.lines[0].kind, app::ScriptLine::Kind::Key);
  // The last number of a touch line is the finger's id; the two before it are the position.
  EXPECT_EQ(s.lines[1].touch_id, 3);
  EXPECT_EQ(s.lines[2].object, "next");
  EXPECT_EQ(s.lines[3].kind, app::ScriptLine::Kind::Slide);
  EXPECT_EQ(s.lines[3].object, "FrontCambers");
  // -7.5 has an exact binary form, so plain equality is enough for the float.
  EXPECT_EQ(s.lines[3].value, -7.5f);
  EXPECT_EQ(app::parse_script("1 slide FrontCambers\n").error.rfind("line 1:", 0), 0u);
  EXPECT_EQ(app::parse_script("1 slide FrontCambers nan\n").error.rfind("line 1:", 0), 0u);
  EXPECT_EQ(app::parse_script("1 key sideways Escape\n").error.rfind("line 1:", 0), 0u);
  EXPECT_EQ(app::parse_script("1 key down Esc\n").error.rfind("line 1:", 0), 0u);
  EXPECT_EQ(app::parse_script("x click a\n").error.rfind("line 1:", 0), 0u);
}

TEST(CommandLineTest, InputFilesAreReadWithinTheSizeLimit) {
  const auto dir = std::filesystem::temp_directory_path() / ("marvane-input-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "small.txt") << "1 key down Escape\n";
  // One byte over the limit, the smallest file that has to be refused. The endless device in the
  // table needs the limit to hold while reading, since its reported size gives no warning.
  std::ofstream(dir / "big.txt") << std::string(app::kMaxInputFileBytes + 1, '#');
  struct Case {
    std::string path;
    bool ok;
    const char* error;  // part of the error text
  } cases[] = {
      {(dir / "small.txt").string(), true, ""},  {(dir / "big.txt").string(), false, "larger than 1 MiB"},
      {"/dev/zero", false, "larger than 1 MiB"},  // endless, and reports no size
      {dir.string(), false, "is a directory"},   {(dir / "missing.txt").string(), false, "No such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string text, error;
    EXPECT_EQ(app::read_input_file(c.path, text, error), c.ok);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    if (c.ok) {
      EXPECT_EQ(text, "1 key down Escape\n");
    }
  }
  std::filesystem::remove_all(dir);
}

// A run in a fresh data directory below the temp dir, with extra options.
struct RunResult {
  // 0 for a run that went through, 1 for a screenshot that could not be written, 2 for a usage
  // error, 3 when the game could not start or build a scene.
  int code;
  std::string out, err;
};

// Takes the options by value and overrides them: headless is forced, and the fresh folder is used
// only if the caller named none. Only that folder is wiped, before and after; a data_dir given by
// the caller is left alone, so its test can look into it afterwards and must remove it itself.
RunResult run(app::Options o, const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / ("marvane-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  o.headless = true;
  if (!o.data_dir) o.data_dir = dir.string();
  // A start-up check needs no more than a couple of frames; a caller that needs more sets `frames`
  // itself.
  if (!o.frames && !o.monkey) o.frames = 2;
  std::ostringstream out, err;
  int code = app::run_game(o, out, err);
  std::filesystem::remove_all(dir);
  return {code, out.str(), err.str()};
}

TEST(GameRunTest, BadInputFilesAndDataDirectoriesAreUsageErrorsOfOneLine) {
  // A plain file where the game expects a folder, for the last case below.
  const auto file = std::filesystem::temp_directory_path() / ("marvane-a-file-" + std::to_string(::getpid()));
  std::ofstream(file) << "not a folder";
  struct Case {
    const char* what;
    std::optional<std::string> script, data_dir;
  } cases[] = {
      {"a missing script", "/nonexistent/script.txt", std::nullopt},
      {"a script that is a directory", "/tmp", std::nullopt},
      {"an endless script", "/dev/zero", std::nullopt},
      {"a script with a bad line", std::string(MARVANE_SOURCE_DIR) + "/README.md", std::nullopt},
      {"a data directory that is a file", std::nullopt, file.string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app::Options o;
    // Each case sets one of the two and leaves the other empty, so a single fault is at work; with
    // no data_dir, run() supplies a good one.
    o.script = c.script;
    o.data_dir = c.data_dir;
    RunResult r = run(o, "usage");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("(see marvane --help)"), std::string::npos) << r.err;
  }
  std::filesystem::remove(file);
}

TEST(GameRunTest, AnUnusableDataDirectoryIsSaidOnceAndInTheSummary) {
  app::Options o;
  // Nothing can be created below /proc, for root neither.
  o.data_dir = "/proc/marvane-data";
  RunResult r = run(o, "unusable");
  // An unusable folder is no reason to refuse to play: the run succeeds, warns in one line and
  // reports `saving` as false, with the 200 coins of a fresh start.
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("progress will not be saved"), std::string::npos) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["saving"], false);
  EXPECT_EQ(j["coins"], 200);
}

// Two copies on one data folder: the second plays on what it reads and writes nothing, so
// its stale balance can never undo what the first one paid.
TEST(GameRunTest, ASecondCopyOnTheSameDataFolderSavesNothingAndSaysSo) {
  const auto dir = std::filesystem::temp_directory_path() / ("marvane-second-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    // The inner block lets go of the store before the game opens the same database.
    auto store = engine::KeyValueStore::open(dir / "prefs.sqlite3");
    store->set_int("coins", 900);
  }
  // The test itself plays the first copy by holding the lock, so no second process is needed. The
  // object has to live until the run is over.
  const engine::DataDirLock first(dir);
  ASSERT_EQ(first.state(), engine::DataDirLock::State::held) << first.error();
  app::Options o;
  o.data_dir = dir.string();
  o.seconds = 5.0;  // into the menu, which records the tutorial as done
  RunResult r = run(o, "second-copy");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("marvane: progress will not be saved: Marvane is already running with this progress"),
            std::string::npos)
      << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["saving"], false);
  // 900 and not the 200 of a fresh start: the second copy still reads the saved progress.
  EXPECT_EQ(j["coins"], 900);
  // The file holds only what was there.
  auto after = engine::KeyValueStore::open(dir / "prefs.sqlite3");
  EXPECT_EQ(after->get_int("coins", 0), 900);
  EXPECT_FALSE(after->has("tutorial"));
  std::filesystem::remove_all(dir);
}

// What a run promised and could not do fails it: a screenshot not written (a full disk, a
// missing folder), a scene file that could not be built (its fault named on standard error).
TEST(GameRunTest, AScreenshotNotWrittenOrAFaultySceneFileFailsTheRunWithALine) {
  // The offscreen driver lets a window be made without a display; a driver already chosen in the
  // environment is kept.
  if (!std::getenv("SDL_VIDEODRIVER")) ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // /dev/full can be opened but fails on writing, while the second path cannot even be opened, so
  // both stages of saving are covered.
  for (const char* path : {"/dev/full", "/nonexistent-folder/shot.png"}) {
    app::Options o;
    // A screenshot needs a window and run() forces headless, so this part calls run_game itself
    // and clears its own folder.
    o.headless = false;
    o.level = 1;
    o.seconds = 0.5;
    o.window_size = std::make_pair(320, 240);
    o.screenshot = path;
    const auto dir = std::filesystem::temp_directory_path() / ("marvane-shot-" + std::to_string(::getpid()));
    o.data_dir = dir.string();
    std::ostringstream out, err;
    const int code = app::run_game(o, out, err);
    std::filesystem::remove_all(dir);
    // Exit code 3 with a window error means the machine cannot show one. The skip returns from the
    // whole test, including the scene file part below.
    if (code == 3 && err.str().find("window") != std::string::npos) GTEST_SKIP() << "no window here: " << err.str();
    EXPECT_EQ(code, 1) << path;
    EXPECT_NE(err.str().find(std::string("marvane: could not write the screenshot ") + path), std::string::npos)
        << err.str();
  }

  // A copy of the assets whose menu file names a panel it does not have.
  const auto assets = std::filesystem::temp_directory_path() / ("marvane-faulty-assets-" + std::to_string(::getpid()));
  std::filesystem::remove_all(assets);
  std::filesystem::copy(std::string(MARVANE_SOURCE_DIR) + "/assets", assets, std::filesystem::copy_options::recursive);
  {
    std::ifstream in(assets / "scenes" / "MainMenu.json");
    auto menu = nlohmann::json::parse(in);
    // The indices are the place of garage_panel in MainMenu.json, and the expected message below
    // spells out the same path. If objects or components move in that file, change both together.
    menu["objects"][0]["components"][1]["garage_panel"] = "Canvas/NoSuchPanel";
    // The parse has already read the whole file, so truncating it here loses nothing.
    std::ofstream(assets / "scenes" / "MainMenu.json") << menu.dump();
  }
  const char* before = std::getenv("MARVANE_ASSETS_DIR");
  // Copied into a string because the pointer from getenv may no longer hold the old value once
  // setenv changes the variable.
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  ::setenv("MARVANE_ASSETS_DIR", assets.c_str(), 1);
  app::Options o;
  o.frames = 300;  // through the start-up scenes into the menu
  RunResult r = run(o, "faulty-menu");
  if (saved) ::setenv("MARVANE_ASSETS_DIR", saved->c_str(), 1);
  else ::unsetenv("MARVANE_ASSETS_DIR");
  std::filesystem::remove_all(assets);
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find("marvane: assets/scenes/MainMenu.json: field 'objects[0].components[1].garage_panel': no "
                       "object 'Canvas/NoSuchPanel'\n"),
            std::string::npos)
      << r.err;
}

TEST(GameRunTest, AHeadlessRunThroughTheStartUpScenesEndsInTheMenuWithItsSummary) {
  auto dir = std::filesystem::temp_directory_path() / ("marvane-run-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  app::Options o;
  o.headless = true;
  o.data_dir = dir.string();
  o.seconds = 5.0;
  std::ostringstream out, err;
  ASSERT_EQ(app::run_game(o, out, err), 0) << err.str();
  auto j = nlohmann::json::parse(out.str());
  EXPECT_EQ(j["scene"], "MainMenu");
  EXPECT_EQ(j["outcome"], "none");
  EXPECT_EQ(j["coins"], 200);
  // 5 seconds at 60 frames each; the frame count does not depend on how fast the machine is.
  EXPECT_EQ(j["frames"], 300);
  EXPECT_EQ(j["saving"], true);
  EXPECT_TRUE(std::filesystem::exists(dir / "prefs.sqlite3"));
  std::ifstream log(dir / "marvane.log");
  std::string text((std::istreambuf_iterator<char>(log)), {});
  EXPECT_NE(text.find("scene loaded: MainMenu (index 2)"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(GameRunTest, MissingAssetsStopTheStartWithExitThreeAndOneLineNamingTheFolder) {
  const auto base = std::filesystem::temp_directory_path() / ("marvane-noassets-" + std::to_string(::getpid()));
  std::filesystem::remove_all(base);
  // A folder with an empty `levels` and nothing else, to show that finding the assets folder is
  // not enough.
  std::filesystem::create_directories(base / "no-cars" / "levels");
  const std::filesystem::path cases[] = {
      base / "nowhere",  // an installed copy whose share folder was removed
      base / "no-cars",  // a partial copy
  };
  for (const auto& assets : cases) {
    ::setenv("MARVANE_ASSETS_DIR", assets.c_str(), 1);
    app::Options o;
    o.headless = true;
    o.level = 1;
    // Deliberately not created beforehand, so its existence after the run would prove that the
    // game wrote before checking the assets.
    o.data_dir = (base / "data").string();
    std::ostringstream out, err;
    EXPECT_EQ(app::run_game(o, out, err), 3);
    const std::string line = err.str();
    EXPECT_NE(line.find(assets.string()), std::string::npos) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(std::filesystem::exists(base / "data")) << "nothing is written before the assets are known good";
  }
  ::unsetenv("MARVANE_ASSETS_DIR");
  std::filesystem::remove_all(base);
}

}  // namespace
