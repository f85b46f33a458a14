// F5 in a windowed run builds the active scene again from its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/GameRun.h"

namespace {

// The search goes on one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(SceneReloadTest, F5InAWindowReloadsTheActiveSceneFromItsFile) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "a window loads Mesa, whose unloaded driver the leak check reports";
#endif
  auto dir = std::filesystem::temp_directory_path() / ("marvane-reload-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // F5 goes down at 0.2 s and up at 0.3 s, which leaves half of the 0.6 s run for the reload to
  // finish.
  std::ofstream(dir / "f5.txt") << "0.2 key down F5\n0.3 key up F5\n";
  app::Options o;
  o.data_dir = dir.string();
  o.level = 1;
  o.seconds = 0.6;
  o.script = (dir / "f5.txt").string();
  o.screenshot = (dir / "shot.png").string();  // a hidden window
  std::ostringstream out, err;
  const int rc = app::run_game(o, out, err);
  // Exit code 3 means the run could not start, as on a machine without a display, so the test is
  // skipped with the reason printed.
  if (rc == 3) GTEST_SKIP() << "no window here: " << err.str();
  ASSERT_EQ(rc, 0) << err.str();
  std::ifstream in(dir / "marvane.log");
  std::stringstream log;
  log << in.rdbuf();
  EXPECT_EQ(count_of(log.str(), "F5: reloading GamePlay from its file"), 1) << log.str();
  // One load at the start and one from F5.
  EXPECT_EQ(count_of(log.str(), "scene loaded: GamePlay"), 2) << log.str();
  std::filesystem::remove_all(dir);
}

}  // namespace
