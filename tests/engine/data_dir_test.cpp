/*
 * Checks how the data folder is chosen and how a lock keeps a second writer out of it. Each test
 * gets a fresh temp folder as base_, points the flag or the environment variables below it, and
 * compares the path, source and error that resolve_data_dir returns; the lock test puts
 * DataDirLock objects on base_ itself. Two tests fork a child, which leaves through _exit or a
 * signal and so does not run the fixture's TearDown on the folder the parent still uses.
 */
#include <grp.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/DataDir.h"
#include "engine/DataDirLock.h"

namespace {

namespace fs = std::filesystem;
using engine::resolve_data_dir;

// Gives each test its own temp base and puts the variables we touch back afterwards.
class DataDirTest : public ::testing::Test {
 protected:
  // SetUp fills saved_ in the order of this array and TearDown reads it back by the same index.
  static constexpr const char* variables[] = {"MARVANE_DATA_DIR", "XDG_DATA_HOME", "HOME"};

  void SetUp() override {
    for (const char* name : variables) {
      const char* value = getenv(name);
      // Copies the text, since a later setenv may invalidate getenv's pointer; nullopt keeps an
      // unset variable apart from an empty one.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    std::string pattern = (fs::temp_directory_path() / "marvane-datadir-XXXXXX").string();
    // mkdtemp replaces the X's inside pattern itself, so base_ can be taken from it only after
    // this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    base_ = pattern;
  }

  void TearDown() override {
    for (size_t i = 0; i < std::size(variables); ++i) {
      if (saved_[i]) {
        setenv(variables[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(variables[i]);
      }
    }
    std::error_code ec;
    fs::remove_all(base_, ec);
  }

  // Sets the variable to `value` below the base ("" sets it empty, "rel:" a relative path); null unsets it.
  void set(const char* name, const char* value) {
    if (!value) {
      unsetenv(name);
    } else if (std::string(value).starts_with("rel:")) {
      setenv(name, value + 4, 1);
    } else {
      setenv(name, *value ? (base_ / value).c_str() : "", 1);
    }
  }

  fs::path base_;
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(DataDirTest, TheFirstUsableSourceWinsInOrderFlagOwnVariableXdgHome) {
  struct Case {
    const char* name;
    const char* flag;  // below the base; null: no flag
    const char* own;
    const char* xdg;
    const char* home;
    const char* expected;  // below the base
    const char* source;
  };
  const Case cases[] = {
      {"flag beats everything", "flag", "own", "xdg", "home", "flag", "--data-dir"},
      {"own variable beats XDG", nullptr, "own", "xdg", "home", "own", "MARVANE_DATA_DIR"},
      {"XDG gets a marvane folder", nullptr, nullptr, "xdg", "home", "xdg/marvane", "XDG_DATA_HOME"},
      {"HOME gets the XDG default", nullptr, nullptr, nullptr, "home", "home/.local/share/marvane", "HOME"},
      {"empty variables count as unset", nullptr, "", "", "home", "home/.local/share/marvane", "HOME"},
      {"a relative XDG_DATA_HOME is ignored", nullptr, nullptr, "rel:relative/xdg", "home", "home/.local/share/marvane",
       "HOME"},
      {"nested folders are created", "a/b/c", nullptr, nullptr, nullptr, "a/b/c", "--data-dir"},
  };
  // The cases share one base, so home/.local/share/marvane is new for the first HOME case and
  // already exists for the two after it. Setting all three variables each round keeps a case from
  // seeing the previous one's values.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set("MARVANE_DATA_DIR", c.own);
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    std::optional<std::string> flag;
    if (c.flag) flag = (base_ / c.flag).string();

    engine::DataDir dir = resolve_data_dir(flag);
    ASSERT_TRUE(dir.ok()) << dir.error;
    EXPECT_EQ(dir.path, base_ / c.expected);
    EXPECT_EQ(dir.source, c.source);
    EXPECT_TRUE(fs::is_directory(dir.path));
  }
}

TEST_F(DataDirTest, NoSourceAtAllIsAnError) {
  set("MARVANE_DATA_DIR", nullptr);
  set("XDG_DATA_HOME", nullptr);
  set("HOME", nullptr);
  engine::DataDir dir = resolve_data_dir(std::nullopt);
  EXPECT_FALSE(dir.ok());
  EXPECT_TRUE(dir.path.empty());
  EXPECT_NE(dir.error.find("--data-dir"), std::string::npos) << dir.error;
}

TEST_F(DataDirTest, AnEmptyFlagIsAnErrorRatherThanTheWorkingDirectory) {
  set("HOME", "home");
  // HOME names a usable folder here, so the call has to stop at the empty flag and not fall
  // through to a later source.
  EXPECT_FALSE(resolve_data_dir(std::string()).ok());
}

TEST_F(DataDirTest, AFileInTheWayIsAnErrorNamingThePath) {
  std::ofstream(base_ / "taken") << "not a folder";
  engine::DataDir dir = resolve_data_dir((base_ / "taken").string());
  EXPECT_FALSE(dir.ok());
  EXPECT_NE(dir.error.find((base_ / "taken").string()), std::string::npos) << dir.error;
}

TEST_F(DataDirTest, AFileFurtherUpThePathIsAnErrorToo) {
  std::ofstream(base_ / "taken") << "not a folder";
  engine::DataDir dir = resolve_data_dir((base_ / "taken" / "marvane").string());
  EXPECT_FALSE(dir.ok());
  EXPECT_NE(dir.error.find("is a file"), std::string::npos) << dir.error;
}

// Root may write anywhere, so the child drops to nobody, for whom the modes bind.
TEST_F(DataDirTest, AFolderThatCannotBeMadeOrWrittenIsNamedButNotWritable) {
  // mkdtemp makes the base with mode 0700, which would keep the user nobody from reaching the
  // folders below it.
  fs::permissions(base_, fs::perms(0755));
  fs::create_directories(base_ / "locked" / "existing");
  fs::permissions(base_ / "locked" / "existing", fs::perms(0555));
  fs::permissions(base_ / "locked", fs::perms(0555));
  for (const char* sub : {"locked/new", "locked/existing"}) {
    SCOPED_TRACE(sub);
    const fs::path wanted = base_ / sub;
    // Giving up root cannot be undone, so each path gets its own child, which reports the first
    // failed check as its exit code.
    pid_t pid = fork();
    if (pid == 0) {
      // Groups and gid must change while the process is still root, since setuid gives up the
      // right to change them. A run without root skips the drop, as the modes already bind it.
      if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
      engine::DataDir dir = resolve_data_dir(wanted.string());
      _exit(!dir.ok()                                                   ? 11
            : dir.writable()                                            ? 12
            : dir.path != wanted                                        ? 13
            : dir.unwritable.find(wanted.string()) == std::string::npos ? 14
                                                                        : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no drop, 11 error, 12 writable, 13 path, 14 reason";
  }
  // Without write permission on "locked", a TearDown not run as root could not delete the folder
  // inside it.
  fs::permissions(base_ / "locked", fs::perms(0755));
  fs::permissions(base_ / "locked" / "existing", fs::perms(0755));
}

TEST_F(DataDirTest, ARelativeFlagIsMadeAbsolute) {
  const fs::path old_cwd = fs::current_path();
  fs::current_path(base_);
  engine::DataDir dir = resolve_data_dir(std::string("rel/dir/"));
  // The working directory belongs to the whole process, so it is put back before an assertion can
  // leave the test.
  fs::current_path(old_cwd);
  ASSERT_TRUE(dir.ok()) << dir.error;
  // The flag's trailing slash must be gone: as paths, "rel/dir/" and "rel/dir" compare unequal.
  EXPECT_EQ(dir.path, base_ / "rel" / "dir");
}

}  // namespace

namespace {

// One writer per folder: a second lock, in this process or another, is refused until the
// first is gone, also when its holder was killed.
TEST_F(DataDirTest, ASecondLockOnOneFolderIsRefusedUntilTheFirstIsGone) {
  using engine::DataDirLock;
  {
    const DataDirLock first(base_);
    ASSERT_EQ(first.state(), DataDirLock::State::held) << first.error();
    EXPECT_EQ(DataDirLock(base_).state(), DataDirLock::State::held_by_another);
  }
  EXPECT_EQ(DataDirLock(base_).state(), DataDirLock::State::held);

  // A child takes the lock, says so, and is killed while it holds it.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    const DataDirLock held(base_);
    const char byte = held.state() == DataDirLock::State::held ? 'L' : 'F';
    if (write(ready[1], &byte, 1) != 1) _exit(2);
    pause();
    _exit(0);
  }
  // With the parent's write end closed, a child that dies before writing makes read return 0
  // instead of blocking.
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  ASSERT_EQ(byte, 'L');
  EXPECT_EQ(DataDirLock(base_).state(), DataDirLock::State::held_by_another);
  kill(child, SIGKILL);
  int status = 0;
  // SIGKILL runs no destructor, so the lock has to end with the process; waiting here makes sure
  // the child is gone before the last try.
  waitpid(child, &status, 0);
  EXPECT_EQ(DataDirLock(base_).state(), DataDirLock::State::held);
}

}  // namespace
