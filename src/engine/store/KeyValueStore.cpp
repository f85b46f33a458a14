#include "engine/store/KeyValueStore.h"

#include <sqlite3.h>

#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/Log.h"
#include "engine/store/PrefsFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::atomic<KeyValueStore*> current_store{nullptr};

constexpr const char* upsert_sql = "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)";
constexpr const char* delete_sql = "DELETE FROM prefs WHERE key = ?1";

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

std::string column_string(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

}  // namespace

KeyValueStore::KeyValueStore(fs::path file, sqlite3* db) : file_(std::move(file)), db_(db) {
  if (!db_) return;
  // Preparing only reads the schema, which PrefsFile has just checked.
  sqlite3_prepare_v3(db_, upsert_sql, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  sqlite3_prepare_v3(db_, delete_sql, -1, SQLITE_PREPARE_PERSISTENT, &delete_, nullptr);
}

KeyValueStore::~KeyValueStore() {
  KeyValueStore* self = this;
  current_store.compare_exchange_strong(self, nullptr);
  if (db_ && has_pending_changes()) save();
  sqlite3_finalize(upsert_);
  sqlite3_finalize(delete_);
  if (db_) sqlite3_close(db_);
}

std::unique_ptr<KeyValueStore> KeyValueStore::in_memory() {
  return std::unique_ptr<KeyValueStore>(new KeyValueStore({}, nullptr));
}

std::unique_ptr<KeyValueStore> KeyValueStore::open(const fs::path& file) {
  const std::string name = file.string();
  auto memory_only = [&file] { return std::unique_ptr<KeyValueStore>(new KeyValueStore(file, nullptr)); };

  std::error_code ec;
  if (fs::exists(fs::symlink_status(file, ec))) {
    PrefsFile existing = PrefsFile::open_existing(file);
    std::string problem = existing.problem();
    if (existing.state() == PrefsFile::State::ready) {
      std::unique_ptr<KeyValueStore> store(new KeyValueStore(file, existing.release()));
      if (store->upsert_ && store->delete_ && store->load()) return store;
      problem = std::string("its rows could not be read: ") + sqlite3_errmsg(store->db_);
      // The store must close its connection before the file can move.
      store.reset();
    } else if (existing.state() == PrefsFile::State::in_use) {
      log("prefs: " + name + " is in use by another process (" + problem +
          "); using a memory-only store, changes will not be saved");
      return memory_only();
    }
    std::string error;
    fs::path aside = PrefsFile::move_aside(file, error);
    if (aside.empty()) {
      log("prefs: " + name + " is unusable (" + problem + ") and could not be moved aside (" + error +
          "); using a memory-only store, changes will not be saved");
      return memory_only();
    }
    log("prefs: " + name + " is unusable (" + problem + "); moved it to " + aside.string() +
        " and started a fresh store");
  }

  PrefsFile fresh = PrefsFile::create(file);
  if (fresh.state() != PrefsFile::State::ready) {
    log("prefs: could not create " + name + " (" + fresh.problem() +
        "); using a memory-only store, changes will not be saved");
    return memory_only();
  }
  std::unique_ptr<KeyValueStore> store(new KeyValueStore(file, fresh.release()));
  if (!store->upsert_ || !store->delete_) {
    log("prefs: could not prepare statements for " + name + " (" + sqlite3_errmsg(store->db_) +
        "); using a memory-only store, changes will not be saved");
    return memory_only();
  }
  return store;
}

KeyValueStore* KeyValueStore::current() { return current_store.load(); }

void KeyValueStore::set_current(KeyValueStore* store) { current_store.store(store); }

bool KeyValueStore::load() {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr) != SQLITE_OK) return false;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::string key = column_string(stmt, 0);
    std::string type = column_string(stmt, 1);
    int stored = sqlite3_column_type(stmt, 2);
    std::string skip;
    if (type == "int") {
      sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
      if (stored != SQLITE_INTEGER) {
        skip = "its value is not an integer";
      } else if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        skip = "its value " + std::to_string(v) + " does not fit a 32-bit integer";
      } else {
        values_.insert_or_assign(std::move(key), static_cast<int>(v));
      }
    } else if (type == "float") {
      double v = sqlite3_column_double(stmt, 2);
      if (stored != SQLITE_FLOAT && stored != SQLITE_INTEGER) {
        skip = "its value is not a number";
      } else if (std::isfinite(v) && std::abs(v) > FLT_MAX) {
        skip = "its value does not fit a float";
      } else {
        values_.insert_or_assign(std::move(key), static_cast<float>(v));
      }
    } else if (type == "string") {
      if (stored != SQLITE_TEXT) {
        skip = "its value is not a text";
      } else {
        values_.insert_or_assign(std::move(key), column_string(stmt, 2));
      }
    } else {
      skip = "unknown type '" + type + "'";
    }
    if (!skip.empty()) log("prefs: skipping key '" + key + "' in " + file_.string() + ": " + skip);
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE;
}

int KeyValueStore::get_int(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : fallback;
}

float KeyValueStore::get_float(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : fallback;
}

std::string KeyValueStore::get_string(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
  }
  return std::string(fallback);
}

void KeyValueStore::mark_dirty(std::string_view key) {
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void KeyValueStore::set_int(std::string_view key, int value) {
  values_.insert_or_assign(std::string(key), value);
  mark_dirty(key);
}

void KeyValueStore::set_float(std::string_view key, float value) {
  // SQLite turns NaN into NULL, which the NOT NULL column refuses: every later save would fail.
  if (std::isnan(value)) {
    if (!logged_nan_) log("prefs: refused to store NaN for key '" + std::string(key) + "'; keeping its old value");
    logged_nan_ = true;
    return;
  }
  values_.insert_or_assign(std::string(key), value);
  mark_dirty(key);
}

void KeyValueStore::set_string(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), std::string(value));
  mark_dirty(key);
}

bool KeyValueStore::has(std::string_view key) const { return values_.find(key) != values_.end(); }

KeyValueStore::Type KeyValueStore::type_of(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return Type::None;
  return static_cast<Type>(it->second.index() + 1);
}

void KeyValueStore::remove(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  mark_dirty(key);
}

void KeyValueStore::remove_all() {
  values_.clear();
  dirty_.clear();
  wipe_pending_ = true;
}

bool KeyValueStore::has_pending_changes() const { return wipe_pending_ || !dirty_.empty(); }

bool KeyValueStore::save() {
  if (!db_) {
    log_failure_once(FailureKind::memory_only, {});
    return false;
  }
  if (!has_pending_changes()) return true;
  if (!write_pending()) return false;
  dirty_.clear();
  wipe_pending_ = false;
  return true;
}

bool KeyValueStore::write_pending() {
  auto fail = [this](int rc) {
    std::string detail = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
    int primary = rc & 0xff;
    FailureKind kind = primary == SQLITE_READONLY                              ? FailureKind::read_only
                       : primary == SQLITE_FULL                                ? FailureKind::disk_full
                       : primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN ? FailureKind::io_error
                       : primary == SQLITE_BUSY || primary == SQLITE_LOCKED    ? FailureKind::busy
                                                                               : FailureKind::other;
    log_failure_once(kind, detail);
    return false;
  };

  int rc = exec(db_, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return fail(rc);
  if (wipe_pending_ && (rc = exec(db_, "DELETE FROM prefs")) != SQLITE_OK) return fail(rc);
  for (const std::string& key : dirty_) {
    auto it = values_.find(key);
    sqlite3_stmt* stmt = it == values_.end() ? delete_ : upsert_;
    // The bound texts point into our maps, which do not change until the statement is reset.
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (it != values_.end()) {
      const Value& v = it->second;
      if (const int* i = std::get_if<int>(&v)) {
        sqlite3_bind_text(stmt, 2, "int", -1, SQLITE_STATIC);
        sqlite3_bind_int(stmt, 3, *i);
      } else if (const float* f = std::get_if<float>(&v)) {
        sqlite3_bind_text(stmt, 2, "float", -1, SQLITE_STATIC);
        sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
      } else {
        const auto& s = std::get<std::string>(v);
        sqlite3_bind_text(stmt, 2, "string", -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
      }
    }
    rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) return fail(rc);
  }
  // With synchronous=FULL the commit returns only after the WAL is synced to disk.
  rc = exec(db_, "COMMIT");
  if (rc != SQLITE_OK) return fail(rc);
  return true;
}

void KeyValueStore::log_failure_once(FailureKind kind, std::string_view detail) {
  if (!logged_failures_.insert(kind).second) return;
  if (kind == FailureKind::memory_only) {
    log(file_.empty() ? std::string("prefs: changes are not saved: this store is memory-only")
                      : "prefs: changes are not saved: this store is memory-only because " + file_.string() +
                            " could not be used");
    return;
  }
  const char* what = kind == FailureKind::read_only  ? "the file is read-only"
                     : kind == FailureKind::disk_full ? "the disk is full"
                     : kind == FailureKind::io_error  ? "a disk write failed"
                     : kind == FailureKind::busy      ? "another process holds the file locked"
                                                      : "the database refused the write";
  log("prefs: could not save " + file_.string() + ": " + what + " (" + std::string(detail) +
      "); changes stay in memory and are retried at the next save");
}

}  // namespace engine
