// What the player is told when saving stops during a run and when it comes back: one line on
// standard error each time, and the scenes' notice with the reason.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/SavingReport.h"
#include "engine/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "game/state/SavingNotice.h"

namespace {

namespace fs = std::filesystem;

// A disk that fills up under a running game and then has room again (a file size limit
// stands in for the full disk), in a forked child: it writes what it saw to the pipe.
TEST(SavingReport, AFullDiskIsSaidOnceAndSoIsSavingComingBack) {
  std::string pattern = (fs::temp_directory_path() / "marvane-saving-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    std::ostringstream err;
    {
      engine::Engine e;
      e.set_store(std::shared_ptr<engine::KeyValueStore>(engine::KeyValueStore::open(dir / "prefs.sqlite3")));
      app::SavingReport report(e, err);
      e.store()->set_int("coins", 1);
      e.store()->save();
      report.late_frame();
      err << "|";
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      const rlim_t unlimited = limit.rlim_cur;
      limit.rlim_cur = 64 * 1024;
      setrlimit(RLIMIT_FSIZE, &limit);
      e.store()->set_string("big", std::string(1 << 20, 'b'));
      e.store()->save();
      report.late_frame();
      e.store()->save();
      report.late_frame();
      err << "|" << static_cast<int>(e.store()->saving_off()) << "|";
      limit.rlim_cur = unlimited;
      setrlimit(RLIMIT_FSIZE, &limit);
      e.store()->save();
      report.late_frame();
      report.late_frame();
    }
    const std::string text = err.str();
    _exit(write(fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  close(fds[1]);
  std::string seen;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) seen.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  fs::remove_all(dir);
  EXPECT_EQ(seen, "|marvane: saving stopped: " +
                      game::SavingNotice::text_for(engine::KeyValueStore::SavingOff::disk_full) + "\n|" +
                      std::to_string(static_cast<int>(engine::KeyValueStore::SavingOff::disk_full)) +
                      "|marvane: saving is on again\n");
}

}  // namespace
