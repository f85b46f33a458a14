/*
 * Drives the key-value store against real SQLite files in throwaway directories and checks what
 * survives a reopen, a kill, damage, a lock or a failed write. The usual path is to write through
 * one store, save or close it, then open a second store on the same file to see what reached the
 * disk. Tests that need another process, a file size limit or fewer rights fork a child, which
 * reports through a pipe while the parent does the asserting. Faults are made beneath the store,
 * with raw bytes, plain SQL, permission bits and resource limits, and captured log text shows how
 * the store judged what it met.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <variant>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/PrefsFile.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;

// A fresh directory under the system temp dir that an unprivileged child can enter.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "marvane-store-XXXXXX").string();
    // mkdtemp rewrites the X's inside `pattern` itself, so the real path is known after this call
    // and is copied from the same string.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    // mkdtemp makes the directory with mode 0700, which would shut out a child that has dropped to
    // nobody. With 0755 such a child can enter and list it, but creating files there takes a
    // change of owner or a wider mode.
    fs::permissions(path_, fs::perms(0755));
  }
  // A test may leave the directory at 0555, where an ordinary user cannot delete entries, so the
  // permissions are widened before the removal. Errors go to `ec` because a destructor must not
  // throw, least of all while a failed test unwinds.
  ~TempDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::all, ec);
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Returns the raw bytes. A file that does not exist gives "", since the stream fails to open and
// its iterator is at the end from the start.
std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const fs::path& p, const std::string& bytes, std::ios::openmode mode = std::ios::trunc) {
  std::ofstream out(p, std::ios::binary | std::ios::out | mode);
  out << bytes;
}

// The standard fixes the sequence mt19937 gives for a seed, so a failing case can be repeated with
// the same bytes, and different seeds tell two bad files apart.
std::string garbage(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// Runs plain SQL on a file with SQLite directly, to build files the store did not write.
void run_sql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT returns from this helper alone; the calling test goes on and has to notice the
  // missing content through its own checks.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// Collects failed checks inside a forked child, which cannot report to GoogleTest itself.
struct ChildChecks {
  // One line for each failed check, so an empty string means that all of them held.
  std::string failures;
  void expect(bool ok, const std::string& what) {
    if (!ok) failures += what + "\n";
  }
};

// Runs `body` in a forked child and returns its failed checks ("" when all held).
// With `unprivileged`, a root child drops to nobody first so file permissions bind it.
std::string in_child(const std::function<void(ChildChecks&)>& body, bool unprivileged = false) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  pid_t pid = fork();
  if (pid == 0) {
    // The child keeps the write end alone; the parent reads until the last write end is closed.
    close(fds[0]);
    ChildChecks checks;
    if (unprivileged && geteuid() == 0) {
      // The order matters: setuid comes last because giving up root also gives up the right to
      // change the groups. If a step fails, `body` is skipped, since root passes permission checks
      // and its results would prove nothing.
      checks.expect(setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0, "could not drop to nobody");
    }
    if (checks.failures.empty()) body(checks);
    ssize_t written = write(fds[1], checks.failures.data(), checks.failures.size());
    // _exit ends the child on the spot. Returning would run the rest of the test a second time and
    // delete the TempDir that the parent still uses, and exit would run the exit handlers copied
    // from the parent. A report cut short gives status 1.
    _exit(written == static_cast<ssize_t>(checks.failures.size()) ? 0 : 1);
  }
  // Without this close the parent would hold a write end itself, and the read loop below would
  // wait for an end of file that cannot come.
  close(fds[1]);
  std::string report;
  char buf[512];
  // The pipe is drained before waitpid. The other way round, a report larger than the pipe's
  // buffer would block the child in write and the parent in waitpid for good.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child that crashed or was killed may have written nothing, so its status is added to the
  // report; otherwise the crash would read as "all checks held".
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += "child ended badly, status " + std::to_string(status);
  return report;
}

// GoogleTest builds a new fixture for each test, so each begins with an empty directory. open()
// may be called while an earlier store is still alive, which is how some tests get a second writer
// on the same file.
class StoreTest : public ::testing::Test {
 protected:
  fs::path file() const { return dir_.path() / "prefs.sqlite3"; }
  std::unique_ptr<KeyValueStore> open() const { return KeyValueStore::open(file()); }

  // Files moved aside as prefs.sqlite3.corrupt-<stamp>, without their -wal/-shm.
  std::vector<fs::path> moved_aside() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      std::string name = entry.path().filename().string();
      if (name.starts_with("prefs.sqlite3.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
        found.push_back(entry.path());
      }
    }
    return found;
  }

  TempDir dir_;
};

using Value = std::variant<int, float, std::string>;

TEST_F(StoreTest, EveryTypeKeepsItsExactValueAcrossReopen) {
  // The values sit at the edges of their types. The string with a NUL is built with its length, 3,
  // because a plain C string would end after "a"; negative zero equals zero under ==, so it needs
  // the bitwise comparison further down.
  const std::vector<std::pair<std::string, Value>> cases = {
      {"int zero", 0},
      {"int min", INT_MIN},
      {"int max", INT_MAX},
      {"int minus one", -1},
      {"float tenth", 0.1f},
      {"float negative zero", -0.0f},
      {"float max", std::numeric_limits<float>::max()},
      {"float denormal", std::numeric_limits<float>::denorm_min()},
      {"float infinity", std::numeric_limits<float>::infinity()},
      {"string empty", std::string()},
      {"string unicode", std::string("Dienstwagen \xC3\xBC \xE2\x9C\x93")},
      {"string with NUL", std::string("a\0b", 3)},
      {"string long", std::string(200000, 'x')},
      {"", std::string("the empty key")},
  };
  {
    auto store = open();
    ASSERT_TRUE(store->is_persistent());
    for (const auto& [key, value] : cases) {
      std::visit(
          [&, k = key](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // `v` has one type in each instantiation of this lambda, and the branches for the
            // other types are discarded at compile time. With plain ifs, set_string(k, v) would
            // have to compile for an int as well.
            if constexpr (std::is_same_v<T, int>) store->set_int(k, v);
            if constexpr (std::is_same_v<T, float>) store->set_float(k, v);
            if constexpr (std::is_same_v<T, std::string>) store->set_string(k, v);
          },
          value);
    }
    ASSERT_TRUE(store->save());
  }
  auto store = open();
  for (const auto& [key, value] : cases) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(store->has(key));
    if (const int* i = std::get_if<int>(&value)) {
      // The fallbacks 12345, 12345.0f and "fallback" occur nowhere in `cases`, so a read that
      // missed cannot pass for a hit.
      EXPECT_EQ(store->get_int(key, 12345), *i);
    }
    if (const float* f = std::get_if<float>(&value)) {
      float got = store->get_float(key, 12345.0f);
      // Compares the bits, not the numbers: -0.0f read back as 0.0f would satisfy == although its
      // sign was lost.
      EXPECT_EQ(std::memcmp(&got, f, sizeof got), 0) << got << " != " << *f;
    }
    if (const auto* s = std::get_if<std::string>(&value)) {
      EXPECT_EQ(store->get_string(key, "fallback"), *s);
    }
  }
  EXPECT_TRUE(moved_aside().empty());
}

TEST_F(StoreTest, ReadingAnotherTypeThanStoredGivesTheFallback) {
  {
    auto store = open();
    store->set_int("int", 5);
    store->set_float("float", 2.5f);
    store->set_string("string", "12");
    store->set_int("retyped", 1);
    // A key holds one value of one type, so this write replaces the int 1 entirely, and reading
    // the key as an int must give the fallback from here on.
    store->set_string("retyped", "one");
    // Before the save, from memory.
    EXPECT_EQ(store->get_int("retyped", -7), -7);
    ASSERT_TRUE(store->save());
  }
  auto store = open();
  struct Case {
    const char* key;
    int as_int;
    float as_float;
    const char* as_string;
  };
  // A row lists what the three getters must return when the fallbacks are -7, -7.5 and "fb".
  // Nothing is converted: the string "12" read as an int gives -7, and the int 5 read as a float
  // gives -7.5.
  for (const Case& c : {Case{"int", 5, -7.5f, "fb"}, Case{"float", -7, 2.5f, "fb"}, Case{"string", -7, -7.5f, "12"},
                        Case{"retyped", -7, -7.5f, "one"}, Case{"missing", -7, -7.5f, "fb"}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store->get_int(c.key, -7), c.as_int);
    EXPECT_EQ(store->get_float(c.key, -7.5f), c.as_float);
    EXPECT_EQ(store->get_string(c.key, "fb"), c.as_string);
  }
}

TEST_F(StoreTest, RemovedKeysStayGoneAfterReopen) {
  {
    auto store = open();
    for (const char* key : {"a", "b", "c"}) store->set_int(key, 1);
    ASSERT_TRUE(store->save());
    // "b" is already in the file at this point, so the next save has to delete a stored row, not
    // just forget a value held in memory. Removing a key that was never stored must do no harm.
    store->remove("b");
    store->remove("never-stored");
    EXPECT_FALSE(store->has("b"));
    ASSERT_TRUE(store->save());
  }
  {
    auto store = open();
    EXPECT_TRUE(store->has("a"));
    EXPECT_FALSE(store->has("b"));
    EXPECT_TRUE(store->has("c"));
    // The clearing and the new key wait for the same write, and their order has to hold: "d" was
    // set after remove_all and must survive it, while "a" and "c" must go.
    store->remove_all();
    store->set_int("d", 4);
    // Saved by the destructor.
  }
  auto store = open();
  EXPECT_FALSE(store->has("a"));
  EXPECT_FALSE(store->has("c"));
  EXPECT_EQ(store->get_int("d", 0), 4);
}

TEST_F(StoreTest, AWriteWithoutSaveIsKeptByANormalClose) {
  // The temporary store is destroyed at the end of this statement, so its destructor has written
  // the value before the next line opens the file.
  open()->set_string("unsaved", "kept");
  EXPECT_EQ(open()->get_string("unsaved", ""), "kept");
}

// Starts a child that opens the store, runs `before_signal`, writes one byte to the pipe,
// then runs `after_signal` again and again, one byte after each; SIGKILLs it once `steps`
// of those have come, so the kill lands inside step `steps` + 1 whatever the machine's speed.
// Returns the first byte ('S' when the child's save succeeded).
char kill_after_byte(const std::function<bool()>& before_signal, const std::function<void()>& after_signal,
                     int steps) {
  // The returned letter tells failures apart: 'P' no pipe, 'F' `before_signal` returned false, 'E'
  // the child ended without sending a byte.
  int fds[2];
  if (pipe(fds) != 0) return 'P';
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    char byte = before_signal() ? 'S' : 'F';
    if (write(fds[1], &byte, 1) != 1) _exit(2);
    // The child does not leave this loop by itself. It ends by the parent's SIGKILL, so no
    // destructor runs and nothing is saved on the way out.
    for (;;) {
      after_signal();
      if (write(fds[1], "+", 1) != 1) _exit(2);
    }
  }
  // With the parent's write end closed, a child that dies early makes the reads below return 0
  // instead of blocking.
  close(fds[1]);
  char byte = 'E';
  if (read(fds[0], &byte, 1) != 1) byte = 'E';
  // The work is done in the loop's condition. With `steps` 2 it takes two '+' bytes and then goes
  // on to the kill; with 0 it reads nothing and the kill follows the first byte directly.
  for (char step; steps > 0 && read(fds[0], &step, 1) == 1; --steps) {
  }
  kill(pid, SIGKILL);
  int status = 0;
  // Waiting until the child is gone matters to the caller, which reopens the file next: the locks
  // of a process are released when it has ended.
  waitpid(pid, &status, 0);
  close(fds[0]);
  return byte;
}

TEST_F(StoreTest, AKilledProcessKeepsEverythingItSaved) {
  // Declared outside the lambda so that the child's store is still open when the kill comes. A
  // local one would be destroyed when the lambda returned, and its destructor would save "unsaved"
  // after all. In the parent this pointer stays null, because the fork gave the child its own
  // memory.
  std::unique_ptr<KeyValueStore> child_store;
  char byte = kill_after_byte(
      [&] {
        child_store = open();
        child_store->set_int("saved", 1);
        bool saved = child_store->save();
        // May be lost: the process dies before any save or close.
        child_store->set_int("unsaved", 2);
        return saved;
      },
      [] { pause(); }, 0);
  ASSERT_EQ(byte, 'S');
  auto store = open();
  EXPECT_EQ(store->get_int("saved", 0), 1);
  EXPECT_TRUE(moved_aside().empty());
}

TEST_F(StoreTest, EverySaveThatReturnedSurvivesSigkill) {
  const std::string filler(4096, 'f');
  // Odd rounds kill right after the first byte; even rounds first wait for `round` further saves,
  // so round 48 lets 48 of them finish. The same file is used throughout, so a round also opens
  // whatever the kill before it left behind.
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The value changes with the round, 1000, then 8919, then 16838, so a counter left over from
    // an earlier round cannot pass for the one just saved.
    const int value = 1000 + round * 7919;
    std::unique_ptr<KeyValueStore> child_store;
    // Later rounds let the child run on into further transactions, so the kill
    // lands mid-commit or between saves.
    char byte = kill_after_byte(
        [&] {
          child_store = open();
          child_store->set_int("counter", value);
          return child_store->save();
        },
        [&, i = 0]() mutable {
          // These later saves leave "counter" alone. Its value must therefore come from the save
          // that was reported, even if the kill cut a newer transaction short.
          child_store->set_int("scratch", ++i);
          child_store->set_string("filler", filler + std::to_string(i));
          child_store->save();
        },
        round % 2 ? 0 : round);
    ASSERT_EQ(byte, 'S');
    // This store closes at the end of the round, before the next fork: an SQLite connection must
    // not be carried into a child process.
    auto store = open();
    ASSERT_TRUE(store->is_persistent());
    ASSERT_EQ(store->get_int("counter", -1), value);
  }
  EXPECT_TRUE(moved_aside().empty());
}

struct BadFile {
  const char* name;
  std::function<void(const fs::path& file)> make;
  // True when `make` also writes the -wal and -shm files, which must then move along with the main
  // file.
  bool moves_wal;
};

TEST_F(StoreTest, AnUnusableFileIsMovedAsideUntouchedAndAFreshStoreStarts) {
  const std::vector<BadFile> cases = {
      {"garbage bytes", [](const fs::path& f) { write_bytes(f, garbage(4096, 1)); }, false},
      {"garbage with -wal and -shm",
       [](const fs::path& f) {
         write_bytes(f, garbage(8192, 2));
         write_bytes(fs::path(f.string() + "-wal"), garbage(1000, 3));
         write_bytes(fs::path(f.string() + "-shm"), garbage(32768, 4));
       },
       true},
      {"a text file", [](const fs::path& f) { write_bytes(f, "coins=200\n"); }, false},
      {"wrong schema",
       [](const fs::path& f) {
         run_sql(f, "CREATE TABLE prefs(key TEXT, value TEXT); INSERT INTO prefs VALUES('a','b');");
       },
       false},
      {"prefs without the type check",
       [](const fs::path& f) {
         run_sql(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL);");
       },
       false},
      {"an extra table",
       [](const fs::path& f) {
         // The temporary store saves and closes within this statement, so the table is added to an
         // otherwise sound file. The coins give the later has("coins") check its meaning: old
         // values must not leak into the fresh store.
         KeyValueStore::open(f)->set_int("coins", 5);
         run_sql(f, "CREATE TABLE other(x);");
       },
       false},
      {"a damaged page",
       [](const fs::path& f) {
         {
           // The inner block closes the store before the damage is done. The 300 values of 40
           // bytes come to 12000 bytes, more than two pages of 4096 can hold.
           auto store = KeyValueStore::open(f);
           for (int i = 0; i < 300; ++i) store->set_string("key" + std::to_string(i), std::string(40, 'v'));
         }
         // Page 3 onward holds the rows; the header on page 1 stays valid.
         std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
         // With pages of 4096 bytes, page 3 starts at 8192, so bytes 8192 to 12287 are
         // overwritten. Opening for both reading and writing keeps the rest of the file; writing
         // alone would truncate it.
         io.seekp(2 * 4096);
         io << garbage(4096, 5);
       },
       false},
  };
  // A time stamp and, if that name is taken, a number. regex_match demands the whole name, so
  // files ending in -wal or -shm are not counted as further copies.
  const std::regex aside_name(R"(prefs\.sqlite3\.corrupt-\d{8}T\d{6}Z(-\d+)?)");
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite3";
    c.make(file);
    // Read before the store sees the file, so the comparison below also catches a store that
    // altered the bad file before moving it.
    const std::string before = read_bytes(file);
    const std::string wal_before = read_bytes(fs::path(file.string() + "-wal"));

    engine::LogCapture log;
    auto store = KeyValueStore::open(file);
    ASSERT_TRUE(store->is_persistent());
    EXPECT_FALSE(store->has("a"));
    EXPECT_FALSE(store->has("coins"));

    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      if (std::regex_match(entry.path().filename().string(), aside_name)) aside.push_back(entry.path());
    }
    ASSERT_EQ(aside.size(), 1u) << log.all();
    EXPECT_EQ(read_bytes(aside[0]), before);
    EXPECT_TRUE(log.contains(file.string())) << log.all();
    EXPECT_TRUE(log.contains(aside[0].string())) << log.all();
    if (c.moves_wal) {
      EXPECT_EQ(read_bytes(fs::path(aside[0].string() + "-wal")), wal_before);
      EXPECT_TRUE(fs::exists(aside[0].string() + "-shm"));
    }

    // The replacement has to be a working store, not just an empty one: a value written to it must
    // come back after a close.
    store->set_int("coins", 7);
    ASSERT_TRUE(store->save());
    store.reset();
    EXPECT_EQ(KeyValueStore::open(file)->get_int("coins", 0), 7);
  }
}

// The rows read well, but the key index disagrees with them: a store that wrote on would
// make the damage worse, so the file counts as corrupt like any other failed check.
TEST_F(StoreTest, DamageConfinedToTheKeyIndexIsCorruptToo) {
  {
    auto store = open();
    // Adding 100 gives all keys three digits, key100 to key119, so one can be turned into another
    // without changing its length.
    for (int i = 0; i < 20; ++i) store->set_int("key" + std::to_string(100 + i), i);
  }
  // Rename one key inside the index's page only.
  int index_page = 0, page_size = 0;
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    // Copies the committed pages into the main file and empties the log. The test edits the main
    // file's bytes, and a newer copy of the page in the log would hide that edit.
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    // SQLite gives this name to the index it creates for the table's key constraint. If the row is
    // not found, `index_page` stays 0 and the assertion below stops the test.
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_prefs_1'", -1, &stmt,
                       nullptr);
    if (sqlite3_step(stmt) == SQLITE_ROW) index_page = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &stmt, nullptr);
    if (sqlite3_step(stmt) == SQLITE_ROW) page_size = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
  }
  ASSERT_GT(index_page, 0);
  std::string bytes = read_bytes(file());
  // SQLite counts pages from 1, so page 3 of 4096 bytes would start at 2 * 4096 = 8192.
  const size_t begin = static_cast<size_t>(index_page - 1) * static_cast<size_t>(page_size);
  // The key also stands in the table's own page. Searching from the start of the index page, and
  // asserting that the hit lies within that page, keeps the table's rows as they were.
  const size_t at = bytes.find("key107", begin);
  ASSERT_TRUE(at != std::string::npos && at < begin + static_cast<size_t>(page_size));
  bytes[at + 5] = '9';  // "key109" twice, "key107" missing
  write_bytes(file(), bytes);

  engine::LogCapture log;
  auto store = open();
  EXPECT_TRUE(log.contains("is corrupt")) << log.all();
  EXPECT_EQ(moved_aside().size(), 1u);
  // The rows could still be read, yet the store must start empty and not carry them over from the
  // damaged file.
  EXPECT_FALSE(store->has("key100"));
}

TEST_F(StoreTest, ASecondBadFileInTheSameSecondDoesNotReplaceTheFirst) {
  write_bytes(file(), garbage(4096, 6));
  // Moves the first bad file aside and closes the fresh store at once. The next write then
  // replaces that fresh file with other garbage, usually within the same second, so both copies
  // would ask for the same name.
  open().reset();
  write_bytes(file(), garbage(4096, 7));
  open().reset();
  std::vector<fs::path> aside = moved_aside();
  ASSERT_EQ(aside.size(), 2u);
  EXPECT_NE(read_bytes(aside[0]), read_bytes(aside[1]));
}

TEST_F(StoreTest, AnEmptyFileLeftByAnInterruptedFirstStartIsUsedAsIs) {
  // SQLite takes a file of zero bytes for a new, empty database, so there is nothing to rescue and
  // no reason to move it.
  write_bytes(file(), "");
  engine::LogCapture log;
  auto store = open();
  EXPECT_EQ(log.count("is empty"), 1) << log.all();
  ASSERT_TRUE(store->is_persistent());
  store->set_int("coins", 9);
  EXPECT_TRUE(store->save());
  EXPECT_TRUE(moved_aside().empty());
}

TEST_F(StoreTest, RowsOfUnknownTypeOrUnreadableValueAreSkippedAtOpen) {
  {
    auto store = open();
    store->set_int("good", 5);
  }
  run_sql(file(),
          "PRAGMA ignore_check_constraints = ON;"
          "INSERT INTO prefs VALUES('mystery', 'blob', x'01');"
          "INSERT INTO prefs VALUES('text int', 'int', '12');"
          "INSERT INTO prefs VALUES('huge int', 'int', 10000000000);"
          "INSERT INTO prefs VALUES('blob string', 'string', x'6869');"
          "INSERT INTO prefs VALUES('word float', 'float', 'fast');"
          "INSERT INTO prefs VALUES('huge float', 'float', 1e300);");
  engine::LogCapture log;
  auto store = open();
  EXPECT_EQ(store->get_int("good", 0), 5);
  for (const char* key : {"mystery", "text int", "huge int", "blob string", "word float", "huge float"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(store->has(key));
    EXPECT_TRUE(log.contains("skipping key '" + std::string(key) + "'")) << log.all();
  }
  EXPECT_TRUE(moved_aside().empty());
  // A skipped row is simply replaced by the next write of its key.
  store->set_int("text int", 3);
  ASSERT_TRUE(store->save());
  store.reset();
  EXPECT_EQ(open()->get_int("text int", 0), 3);
}

TEST_F(StoreTest, ANewStoreInAReadOnlyDirectoryPlaysFromMemoryAndSavesOnceTheFolderIsWritable) {
  fs::permissions(dir_.path(), fs::perms(0555));
  // As owner, the child can change the mode back later on, although 0555 stops it from creating
  // files for now. When the tests run as an ordinary user the chown fails, but that user owns the
  // directory already.
  chown(dir_.path().c_str(), 65534, 65534);
  std::string failures = in_child(
      [this](ChildChecks& check) {
        engine::LogCapture log;
        auto store = open();
        check.expect(!store->saving(), "store should not be saving");
        check.expect(log.count("saving is off") == 1 && log.contains(file().string()),
                     "no clear log line: " + log.all());
        store->set_int("coins", 300);
        check.expect(store->get_int("coins", 0) == 300, "memory store lost a value");
        check.expect(!store->save() && !store->save(), "save into a read-only folder should fail");
        // The line logged at open is counted too: the open and the two failed saves together may
        // produce one "prefs:" line.
        check.expect(log.count("prefs:") == 1, "the failure should be logged once: " + log.all());
        fs::permissions(dir_.path(), fs::perms(0755));
        check.expect(store->save() && store->saving(), "save after the folder became writable failed: " + log.all());
      },
      true);
  EXPECT_EQ(failures, "");
  // The value was set while no file could be created, so finding it here shows that the later save
  // wrote what had been held in memory.
  EXPECT_EQ(open()->get_int("coins", 0), 300);
}

// A sound store file that this run cannot write. Each case leaves "coins" 999 and
// "name" in the file, then makes writing fail the way the world does.
struct UnwritableFile {
  const char* name;
  // Runs as root before the child starts; gets the directory and the file.
  std::function<void(const fs::path& dir, const fs::path& file)> prepare;
  // Runs in the child before the store opens.
  std::function<void()> in_child;
  // Permission bits do not hold root back, so those cases need the drop to nobody. The file size
  // limit binds root as well.
  bool unprivileged;
  // Runs in the child after a save failed: lifts the cause, so the next save must succeed. Null: it stays.
  std::function<void(const fs::path& dir, const fs::path& file)> lift;
};

void limit_file_size(rlim_t bytes) {
  // By default SIGXFSZ kills the process that writes past the limit. Ignored, it lets the write
  // fail with an error, which is what the store has to handle.
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  // Just the soft limit changes. The hard limit read above is handed back as it was, so the same
  // process can raise the soft one again later.
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

TEST_F(StoreTest, ASoundFileThatCannotBeWrittenKeepsItsValuesAndIsNeverReplaced) {
  const auto own_by_nobody = [](const fs::path& dir, const fs::path& file) {
    for (const fs::path& p : {dir, file}) chown(p.c_str(), 65534, 65534);
  };
  // In the last case the directory keeps the mode TempDir gave it: owned by root with 0755, it is
  // read-only to nobody without further preparation.
  const std::vector<UnwritableFile> cases = {
      // Every write past 16 KiB fails as on a full disk: the -shm file (32 KiB) cannot be made.
      {"a nearly full disk", nullptr, [] { limit_file_size(16 * 1024); }, false,
       [](const fs::path&, const fs::path&) { limit_file_size(RLIM_INFINITY); }},
      // Opened without write access, switching the file to WAL fails.
      {"a read-only file in rollback-journal mode",
       [](const fs::path& dir, const fs::path& file) {
         // The journal mode is recorded in the file, so the store finds rollback mode when it
         // opens it. The folder is then opened to everyone, which leaves the file's own mode as
         // the sole obstacle.
         run_sql(file, "PRAGMA journal_mode=DELETE;");
         fs::permissions(file, fs::perms(0444));
         fs::permissions(dir, fs::perms(0777));
       },
       nullptr, true, nullptr},
      // No -wal or -shm file can be made beside it.
      {"a read-only folder",
       [&](const fs::path& dir, const fs::path& file) {
         own_by_nobody(dir, file);
         fs::permissions(dir, fs::perms(0555));
       },
       nullptr, true, [](const fs::path& dir, const fs::path&) { fs::permissions(dir, fs::perms(0755)); }},
      {"a read-only file in a read-only folder",
       [](const fs::path&, const fs::path& file) { fs::permissions(file, fs::perms(0444)); }, nullptr, true, nullptr},
  };
  for (const UnwritableFile& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite3";
    {
      auto store = KeyValueStore::open(file);
      store->set_int("coins", 999);
      store->set_string("name", "Ada");
    }
    if (c.prepare) c.prepare(dir.path(), file);
    // Taken after `prepare`, which may itself rewrite the file, as the switch of journal mode
    // does.
    const std::string before = read_bytes(file);
    std::string failures = in_child(
        [&](ChildChecks& check) {
          if (c.in_child) c.in_child();
          engine::LogCapture log;
          auto store = KeyValueStore::open(file);
          check.expect(store->get_int("coins", 0) == 999 && store->get_string("name", "") == "Ada",
                       "the file's values were not read: " + log.all());
          check.expect(!log.contains("corrupt") && !log.contains("moved"),
                       "a sound file was called corrupt: " + log.all());
          store->set_int("coins", 1000);
          // 1 << 20 is 1048576 bytes, far above the limit of 16384, so this save cannot fit while
          // the limit stands.
          store->set_string("big", std::string(1 << 20, 'b'));
          check.expect(!store->save() && !store->saving(), "the save should fail");
          check.expect(!store->save(), "the save should fail again");
          check.expect(store->get_int("coins", 0) == 1000 && store->has_pending_changes(),
                       "pending changes were dropped");
          // Leaves room for one line at open and one at the first failed save; the second failed
          // save must not add another.
          check.expect(log.count("prefs:") <= 2, "more than one line for the fault: " + log.all());
          if (!c.lift) return;
          c.lift(dir.path(), file);
          check.expect(store->save() && store->saving(), "save after the cause passed failed: " + log.all());
        },
        c.unprivileged);
    EXPECT_EQ(failures, "");
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      EXPECT_FALSE(entry.path().filename().string().starts_with("prefs.sqlite3.corrupt")) << entry.path();
    }
    // Where the cause was lifted the file has rightly changed. Where it stayed, the bytes must
    // match even after the child's store was closed with changes pending.
    if (!c.lift) {
      EXPECT_TRUE(read_bytes(file) == before) << "the file was changed";
    }
    // Restores write access first, so that this open also works when the tests do not run as root.
    fs::permissions(dir.path(), fs::perms(0755));
    fs::permissions(file, fs::perms(0644));
    auto store = KeyValueStore::open(file);
    if (c.lift) {
      EXPECT_EQ(store->get_int("coins", 0), 1000);
      EXPECT_EQ(store->get_string("big", "").size(), 1u << 20);
    } else {
      EXPECT_EQ(store->get_int("coins", 0), 999);
    }
  }
}

TEST_F(StoreTest, AFileLockedByAnotherProcessIsReadAndWrittenOnceTheLockIsGone) {
  {
    auto store = open();
    store->set_int("coins", 999);
  }
  // The holder takes the exclusive lock, reports, and keeps it until the pipe closes.
  int ready[2], release[2];
  // Two pipes, one for each direction: `ready` brings the holder's byte to the test, and closing
  // `release` tells the holder to stop.
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t holder = fork();
  if (holder == 0) {
    // The holder must drop its own copy of this end. Otherwise its read below would not see the
    // end of file when the test closes the pipe, and both processes would wait forever.
    close(release[1]);
    sqlite3* db = nullptr;
    sqlite3_open(file().c_str(), &db);
    // In WAL mode BEGIN EXCLUSIVE still lets others read. The exclusive locking mode keeps other
    // connections out altogether, so here even reading the values at open meets the lock.
    int rc = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM prefs;", nullptr,
                          nullptr, nullptr);
    char byte = rc == SQLITE_OK ? 'L' : 'F';
    if (write(ready[1], &byte, 1) != 1 || read(release[0], &byte, 1) < 0) _exit(2);
    sqlite3_close(db);
    _exit(0);
  }
  close(release[0]);
  close(ready[1]);
  char byte = 0;
  // Blocks until the holder has tried to take the lock, so the store below cannot open the file
  // too early.
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  ASSERT_EQ(byte, 'L');

  engine::LogCapture log;
  // The counter runs on across tests, so differences are compared. Counting waits instead of
  // measuring time keeps a slow machine from failing the test.
  const auto waits_before = engine::PrefsFile::busy_waits();
  auto store = open();
  EXPECT_EQ(store->get_int("coins", 0), 999) << log.all();
  EXPECT_TRUE(log.contains("saving is off")) << log.all();
  // Each try of the file waits a few milliseconds at most, never seconds.
  EXPECT_LE(engine::PrefsFile::busy_waits() - waits_before, 16u);
  EXPECT_EQ(store->saving_off(), KeyValueStore::SavingOff::locked);
  store->set_int("coins", 1000);
  EXPECT_FALSE(store->save());

  close(release[1]);
  int status = 0;
  // Waits for the holder to end, so the lock is gone before the store makes its last try.
  waitpid(holder, &status, 0);
  // A normal exit tries the file once more.
  store.reset();
  // The explicit save failed, so 1000 can have reached the file through the destructor alone.
  EXPECT_EQ(open()->get_int("coins", 0), 1000);
  EXPECT_TRUE(moved_aside().empty());
}

// Another process holding `sql`'s lock on a file until release() or the end of the holder.
class LockHolder {
 public:
  // Forks the holder and returns once it has reported. If a pipe or the lock fails, locked() stays
  // false, and a test has to assert it before relying on the lock.
  LockHolder(const fs::path& file, const char* sql) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(release_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(release_[1]);
      sqlite3* db = nullptr;
      sqlite3_open(file.c_str(), &db);
      char byte = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? 'L' : 'F';
      if (write(ready[1], &byte, 1) != 1 || read(release_[0], &byte, 1) < 0) _exit(2);
      sqlite3_close(db);
      _exit(0);
    }
    close(release_[0]);
    close(ready[1]);
    char byte = 0;
    locked_ = read(ready[0], &byte, 1) == 1 && byte == 'L';
    close(ready[0]);
  }
  // A failed ASSERT leaves the test early; the destructor still ends the child and collects it.
  ~LockHolder() { release(); }
  bool locked() const { return locked_; }
  void release() {
    // After the first call `pid_` is -1, so a release() in the test followed by the destructor
    // closes the pipe once.
    if (pid_ <= 0) return;
    close(release_[1]);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  int release_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool locked_ = false;
};

TEST_F(StoreTest, ASaveDuringPlayWaitsAFewMillisecondsForALockThenPausesSavingAndLosesNothing) {
  auto store = open();
  store->set_int("coins", 10);
  ASSERT_TRUE(store->save());
  // The store opened and saved before the lock was taken, so the lock strikes an ordinary save and
  // not the opening of the file.
  LockHolder holder(file(), "BEGIN EXCLUSIVE");
  ASSERT_TRUE(holder.locked());

  engine::LogCapture log;
  store->set_int("coins", 20);
  auto waits = engine::PrefsFile::busy_waits();
  EXPECT_FALSE(store->save());
  EXPECT_LE(engine::PrefsFile::busy_waits() - waits, 4u);
  EXPECT_FALSE(store->saving());
  EXPECT_EQ(store->saving_off(), KeyValueStore::SavingOff::locked);
  EXPECT_EQ(log.count("could not save"), 1) << log.all();
  // Until the pause is over every save gives up at once, without touching the file.
  waits = engine::PrefsFile::busy_waits();
  // A paused store still accepts values in memory. This 30 takes the place of the 20 that could
  // not be written, and it is what the file must hold at the end.
  store->set_int("coins", 30);
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(store->save());
  EXPECT_EQ(engine::PrefsFile::busy_waits(), waits);
  EXPECT_EQ(log.count("could not save"), 1) << log.all();

  holder.release();
  // A normal exit tries the file once more.
  store.reset();
  EXPECT_EQ(open()->get_int("coins", 0), 30);
}

// A run's saves between two scene changes leave an empty write-ahead log behind the change.
TEST_F(StoreTest, EverySceneChangeEmptiesTheWriteAheadLog) {
  engine::Engine e;
  e.set_store(std::shared_ptr<KeyValueStore>(open()));
  // Two scenes that do nothing, so the loads below exercise the scene change itself; scene % 2
  // alternates between them.
  e.set_build_order({{"A", [](engine::Engine&) {}}, {"B", [](engine::Engine&) {}}});
  const fs::path wal = file().string() + "-wal";
  for (int scene = 0; scene < 4; ++scene) {
    for (int i = 0; i < 20; ++i) {
      e.store()->set_int("coins", scene * 100 + i);
      e.store()->set_string("note" + std::to_string(i % 5), std::string(300, 'x'));
      ASSERT_TRUE(e.store()->save());
    }
    std::error_code ec;
    // Shows that the saves really went through the log, so its emptiness below is the work of the
    // scene change. With `ec`, file_size returns its largest value for a missing file, so the
    // check for 0 also demands that the file exists.
    EXPECT_GT(fs::file_size(wal, ec), 0u);
    e.load_scene_now(scene % 2);
    EXPECT_EQ(fs::file_size(wal, ec), 0u) << "after scene change " << scene;
  }
  // The last value written is 3 * 100 + 19 = 319. It is read by a second store while the engine's
  // own is still open.
  EXPECT_EQ(KeyValueStore::open(file())->get_int("coins", 0), 319);
}

// What another writer committed is what a payment starts from, so a stale copy cannot undo it.
TEST_F(StoreTest, AnUpdateReadsItsKeysFromTheFileInsideItsWrite) {
  auto mine = open();
  mine->set_int("coins", 200);
  mine->set_int("car", 0);
  ASSERT_TRUE(mine->save());
  {
    auto other = open();
    other->set_int("coins", 50);  // another writer paid 150
    ASSERT_TRUE(other->save());
  }
  EXPECT_EQ(mine->get_int("coins", 0), 200);  // the stale copy
  // Builds the callback for update(). It reads the coins at the time it runs, so it sees what
  // update() has just fetched, and it returns false to refuse a change that would go below zero.
  // `delta` is copied because the callback outlives the call to `add`.
  auto add = [&](int delta) {
    return [&mine, delta] {
      const int coins = mine->get_int("coins", 0);
      if (coins + delta < 0) return false;
      mine->set_int("coins", coins + delta);
      return true;
    };
  };
  // The file says 50, so the result is 60; starting from the stale 200 would give 210 and undo the
  // other writer's payment.
  EXPECT_TRUE(mine->update({"coins"}, add(10)));
  EXPECT_EQ(mine->get_int("coins", 0), 60);
  EXPECT_FALSE(mine->update({"coins"}, add(-100)));  // refused: 60 do not pay 100
  EXPECT_EQ(mine->get_int("coins", 0), 60);
  // A change still pending here is newer than the file and is kept.
  mine->set_int("coins", 75);
  // The pending 75 counts, not the 60 in the file, so the result is 80; a fresh read would have
  // given 65.
  EXPECT_TRUE(mine->update({"coins"}, add(5)));
  mine.reset();
  EXPECT_EQ(open()->get_int("coins", 0), 80);
}

TEST_F(StoreTest, AFailedWriteKeepsItsChangesForALaterSaveAndLosesNothingSaved) {
  // A file size limit makes the disk refuse writes, as a full disk does.
  std::string failures = in_child([this](ChildChecks& check) {
    // The limit set below applies to the whole process, which is why this runs in a child: in the
    // parent it would also hit the test program's own output and the tests after it.
    engine::LogCapture log;
    auto store = open();
    store->set_int("before", 1);
    check.expect(store->save(), "first save failed");

    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t unlimited = limit.rlim_cur;
    // 64 KiB leaves room for the small files of a working store, including a -shm file of 32 KiB,
    // but not for the text of 1 MiB.
    limit.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &limit);

    store->set_int("before", 2);
    store->set_string("big", std::string(1 << 20, 'b'));
    check.expect(!store->save(), "save past the size limit should fail");
    check.expect(log.count("could not save") == 1, "expected one failure line: " + log.all());
    check.expect(store->get_int("before", 0) == 2 && store->has_pending_changes(), "pending changes were dropped");
    {
      auto other = open();
      // The failed save held both "before" = 2 and "big". A second store must find neither, since
      // a transaction takes effect as a whole or not at all.
      check.expect(other->get_int("before", 0) == 1, "the failed save damaged what was saved before");
      check.expect(!other->has("big"), "a failed save left part of its changes");
    }

    limit.rlim_cur = unlimited;
    setrlimit(RLIMIT_FSIZE, &limit);
    // Nothing is set again before this call, so the retry has to write the changes the failed save
    // kept.
    check.expect(store->save(), "retry after the disk had room failed");
    store.reset();
    auto reopened = open();
    check.expect(reopened->get_int("before", 0) == 2, "retried value missing");
    check.expect(reopened->get_string("big", "").size() == (1u << 20), "retried text missing");
  });
  EXPECT_EQ(failures, "");
}

TEST_F(StoreTest, NaNIsRefusedSoLaterSavesStillWork) {
  engine::LogCapture log;
  auto store = open();
  store->set_float("speed", 1.5f);
  // SQLite turns a bound NaN into NULL, so it would not come back as a float. The refusal leaves
  // the earlier 1.5 in place, and the save that follows must still succeed.
  store->set_float("speed", std::nanf(""));
  EXPECT_EQ(store->get_float("speed", 0.0f), 1.5f);
  EXPECT_TRUE(log.contains("NaN"));
  EXPECT_TRUE(store->save());
}

TEST(KeyValueStore, AMemoryStoreKeepsValuesButNeverSaves) {
  auto store = KeyValueStore::in_memory();
  store->set_string("name", "Ada");
  EXPECT_EQ(store->get_string("name", ""), "Ada");
  EXPECT_FALSE(store->is_persistent());
  // A store without a file reports false here, so callers cannot take a save's false as a sign of
  // a fault alone.
  EXPECT_FALSE(store->save());
}

TEST(KeyValueStore, ADestroyedCurrentStoreIsNoLongerCurrent) {
  auto store = KeyValueStore::in_memory();
  // The current store is registered by plain pointer while `store` keeps the ownership. The
  // destructor has to clear the registration, or current() would return a dangling pointer after
  // the reset.
  KeyValueStore::set_current(store.get());
  EXPECT_EQ(KeyValueStore::current(), store.get());
  store.reset();
  EXPECT_EQ(KeyValueStore::current(), nullptr);
}

}  // namespace
