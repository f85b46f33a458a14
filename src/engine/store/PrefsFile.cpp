#include "engine/store/PrefsFile.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// A statement that finds another process's lock waits this many times 1 ms, then reports
// busy: a save in the middle of play must not stall a frame, and a file locked at start-up
// is read without writing instead.
constexpr int busy_wait_limit = 4;
std::atomic<std::uint64_t> busy_waits_total{0};

int wait_briefly(void*, int waits_so_far) {
  if (waits_so_far >= busy_wait_limit) return 0;
  busy_waits_total.fetch_add(1, std::memory_order_relaxed);
  sqlite3_sleep(1);
  return 1;
}

struct Rows {
  int rc = SQLITE_OK;
  std::string error;
  std::vector<std::vector<std::string>> rows;
};

// Runs one statement and keeps every row as text (NULL becomes "").
Rows query(sqlite3* db, const char* sql) {
  Rows r;
  sqlite3_stmt* stmt = nullptr;
  r.rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (r.rc != SQLITE_OK) {
    r.error = sqlite3_errmsg(db);
    return r;
  }
  while ((r.rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    auto& row = r.rows.emplace_back();
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
      row.emplace_back(text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, i))) : std::string());
    }
  }
  if (r.rc == SQLITE_DONE) {
    r.rc = SQLITE_OK;
  } else {
    r.error = sqlite3_errmsg(db);
  }
  sqlite3_finalize(stmt);
  return r;
}

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

bool is_busy(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Empty when the objects in the file are exactly the prefs table and its key index.
std::string schema_mismatch(sqlite3* db, const Rows& objects) {
  bool has_table = false;
  bool has_index = false;
  std::string others;
  for (const auto& row : objects.rows) {
    if (row[0] == "table" && row[1] == "prefs") {
      has_table = upper(row[2]).find("CHECK") != std::string::npos;
      if (!has_table) others += " prefs without its type check;";
    } else if (row[0] == "index" && row[1] == "sqlite_autoindex_prefs_1") {
      has_index = true;
    } else {
      others += " " + row[0] + " " + row[1] + ";";
    }
  }
  if (!others.empty()) return "unexpected objects:" + others;
  if (!has_table || !has_index) return "no prefs table with a key index";

  struct Column {
    const char* name;
    const char* type;
    const char* notnull;
    const char* pk;
  };
  static constexpr Column expected[] = {{"key", "TEXT", "1", "1"}, {"type", "TEXT", "1", "0"}, {"value", "", "1", "0"}};
  Rows columns = query(db, "PRAGMA table_info(prefs)");
  if (columns.rc != SQLITE_OK) return "could not read the prefs columns: " + columns.error;
  bool same = columns.rows.size() == std::size(expected);
  for (size_t i = 0; same && i < columns.rows.size(); ++i) {
    const auto& row = columns.rows[i];  // cid, name, type, notnull, dflt_value, pk
    same = row[1] == expected[i].name && upper(row[2]) == expected[i].type && row[3] == expected[i].notnull &&
           row[5] == expected[i].pk;
  }
  return same ? std::string() : "the prefs table has other columns than key, type, value";
}

std::string utc_stamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

fs::path with_suffix(fs::path p, std::string_view suffix) {
  p += std::string(suffix);
  return p;
}

// SQLite's message plus the system's reason (permission, missing folder), which says more.
std::string open_error(sqlite3* db, int rc) {
  std::string error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  int system_errno = db ? sqlite3_system_errno(db) : 0;
  if (system_errno != 0) error += ": " + std::string(std::strerror(system_errno));
  return error;
}

// "file:" URI of `file` with immutable=1; every byte outside the unreserved set is escaped.
std::string immutable_uri(const fs::path& file) {
  std::string uri = "file:";
  for (unsigned char c : fs::absolute(file).string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri.push_back(static_cast<char>(c));
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      uri += buf;
    }
  }
  return uri + "?immutable=1";
}

bool exists_no_follow(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

}  // namespace

PrefsFile::PrefsFile(sqlite3* db, State state, std::string problem)
    : db_(db), state_(state), problem_(std::move(problem)) {}

PrefsFile::PrefsFile(PrefsFile&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), state_(other.state_), problem_(std::move(other.problem_)) {}

PrefsFile::~PrefsFile() {
  if (db_) sqlite3_close(db_);
}

std::uint64_t PrefsFile::busy_waits() { return busy_waits_total.load(std::memory_order_relaxed); }

sqlite3* PrefsFile::release() { return std::exchange(db_, nullptr); }

PrefsFile PrefsFile::failed(sqlite3* db, int rc, std::string problem) {
  if (db) {
    // Leave a -wal file as it is, so the file moved aside keeps exactly what was on disk.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
  }
  const int primary = rc & 0xff;
  State state = is_busy(rc)                                             ? State::in_use
                : primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? State::corrupt
                                                                        : State::unavailable;
  return PrefsFile(nullptr, state, std::move(problem));
}

PrefsFile PrefsFile::configure(sqlite3* db, Use use) {
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_handler(db, wait_briefly, nullptr);
  // Checked before anything is written, so a file we move aside keeps its exact bytes.
  if (use != Use::write_fresh) {
    Rows check = query(db, "PRAGMA integrity_check");
    if (check.rc != SQLITE_OK) return failed(db, check.rc, "cannot be read: " + check.error);
    if (check.rows.empty()) return failed(db, SQLITE_CORRUPT, "integrity check gave no answer");
    for (const auto& row : check.rows) {
      const std::string& line = row.empty() ? std::string() : row[0];
      // Rows breaking the type check or NOT NULL are skipped one by one at load; the file itself is sound.
      if (line == "ok" || line == "CHECK constraint failed in prefs" || line.starts_with("NULL value in prefs.")) {
        continue;
      }
      return failed(db, SQLITE_CORRUPT, "integrity check failed: " + line);
    }
  }
  Rows objects = query(db, "SELECT type, name, sql FROM sqlite_master");
  if (objects.rc != SQLITE_OK) return failed(db, objects.rc, "could not read the schema: " + objects.error);
  if (!objects.rows.empty()) {
    std::string mismatch = schema_mismatch(db, objects);
    if (!mismatch.empty()) return failed(db, SQLITE_CORRUPT, "wrong schema: " + mismatch);
  }
  if (use == Use::read) return PrefsFile(db, State::ready, {});
  // A read-only file keeps its journal mode: WAL only matters for writing.
  Rows journal = query(db, "PRAGMA journal_mode=WAL");
  if (journal.rc != SQLITE_OK) return failed(db, journal.rc, "could not switch to WAL: " + journal.error);
  Rows sync = query(db, "PRAGMA synchronous=FULL");
  if (sync.rc != SQLITE_OK) return failed(db, sync.rc, "could not set synchronous=FULL: " + sync.error);
  if (objects.rows.empty()) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, schema_sql, nullptr, nullptr, &message);
    std::string error = message ? message : "";
    sqlite3_free(message);
    if (rc != SQLITE_OK) return failed(db, rc, "could not create the prefs table: " + error);
  }
  return PrefsFile(db, State::ready, {});
}

PrefsFile PrefsFile::open_existing(const fs::path& file, Locking locking) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    return failed(db, rc, "cannot be opened: " + open_error(db, rc));
  }
  // Set before the first read, so the WAL index is kept in this process's memory.
  if (locking == Locking::exclusive &&
      (rc = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr)) != SQLITE_OK) {
    return failed(db, rc, "could not lock it: " + open_error(db, rc));
  }
  return configure(db, Use::write_existing);
}

PrefsFile PrefsFile::open_for_reading(const fs::path& file) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  if (rc != SQLITE_OK) return failed(db, rc, "cannot be opened for reading: " + open_error(db, rc));
  PrefsFile read_only = configure(db, Use::read);
  if (read_only.state() != State::unavailable && read_only.state() != State::in_use) return read_only;

  // A read-only WAL file needs a -shm file that a read-only folder cannot hold. Read as
  // immutable, SQLite takes no locks and makes no files, but it also ignores the -wal, so
  // that is only right while no -wal holds changes.
  std::error_code ec;
  const fs::path wal = with_suffix(file, "-wal");
  if (fs::exists(wal, ec) && fs::file_size(wal, ec) > 0) {
    return PrefsFile(nullptr, read_only.state(),
                     read_only.problem() + "; its -wal file holds changes that cannot be read without writing");
  }
  db = nullptr;
  rc = sqlite3_open_v2(immutable_uri(file).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  if (rc != SQLITE_OK) return failed(db, rc, "cannot be opened for reading: " + open_error(db, rc));
  return configure(db, Use::read);
}

PrefsFile PrefsFile::create(const fs::path& file) {
  // SQLite reports a missing or locked folder only as "unable to open", so we say which it is.
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return failed(nullptr, SQLITE_CANTOPEN, "the folder does not exist");
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    return failed(nullptr, SQLITE_CANTOPEN, "the folder is not writable: " + std::string(std::strerror(errno)));
  }
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    return failed(db, rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  }
  // A file that appeared meanwhile and that we may not write is no place for a fresh store.
  if (sqlite3_db_readonly(db, "main") == 1) return failed(db, SQLITE_READONLY, "the file is read-only");
  return configure(db, Use::write_fresh);
}

fs::path PrefsFile::move_aside(const fs::path& file, std::string& error) {
  const fs::path base = with_suffix(file, ".corrupt-" + utc_stamp());
  fs::path dest = base;
  for (int n = 2; exists_no_follow(dest) || exists_no_follow(with_suffix(dest, "-wal")); ++n) {
    dest = with_suffix(base, "-" + std::to_string(n));
  }
  std::error_code ec;
  fs::rename(file, dest, ec);
  if (ec) {
    error = "could not rename " + file.string() + " to " + dest.string() + ": " + ec.message();
    return {};
  }
  // A stale -wal beside a fresh file would be replayed into it, so both sidecars go too.
  for (std::string_view suffix : {"-wal", "-shm"}) {
    fs::path side = with_suffix(file, suffix);
    if (!exists_no_follow(side)) continue;
    fs::rename(side, with_suffix(dest, suffix), ec);
    if (ec) {
      error = "moved " + file.string() + " to " + dest.string() + " but could not rename " + side.string() + ": " +
              ec.message();
      return {};
    }
  }
  return dest;
}

}  // namespace engine
