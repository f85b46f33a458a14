/*
 * Keeps typed settings in memory and carries their changes to a SQLite file. Getters read
 * `values_` alone; setters change it and note the key in `dirty_`, and save() writes what is noted
 * in one transaction. update() first reads the named keys again under the file's write lock, so it
 * builds on what other processes stored. A failed write passes through fail_write(), which rolls
 * back and sorts the error, while the changes stay pending for a later save. A store that opened
 * without a writable file may get one later through reopen().
 */
#include "engine/store/KeyValueStore.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/Log.h"
#include "engine/host/StoreSync.h"
#include "engine/store/PrefsFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Not owned: whoever sets it keeps the store alive, and the store's destructor takes itself out.
std::atomic<KeyValueStore*> current_store{nullptr};

constexpr const char* upsert_sql = "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)";
constexpr const char* delete_sql = "DELETE FROM prefs WHERE key = ?1";

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// How long a store waits before trying a file that another process held locked: each try
// waits for the lock, which a save in the middle of play must not do every time.
constexpr auto locked_retry_interval = std::chrono::seconds(5);

// A connection that can write the file: shared as usual, else under an exclusive lock,
// which needs no -shm file (a nearly full disk cannot hold one). Null with the state and
// problem of the shared attempt when neither works.
struct Writable {
  sqlite3* db = nullptr;
  PrefsFile::State state = PrefsFile::State::unavailable;
  std::string problem;
  bool exclusive = false;
};

// Only `unavailable` leads to the second attempt; a file that is in use or corrupt is reported
// straight from the first.
Writable open_for_writing(const fs::path& file) {
  PrefsFile shared = PrefsFile::open_existing(file);
  if (shared.state() != PrefsFile::State::unavailable) return {shared.release(), shared.state(), shared.problem()};
  PrefsFile exclusive = PrefsFile::open_existing(file, PrefsFile::Locking::exclusive);
  if (exclusive.state() == PrefsFile::State::ready)
    return {exclusive.release(), exclusive.state(), shared.problem(), true};
  // Corruption found under the exclusive lock outranks the shared attempt's problem, because
  // open() moves a corrupt file aside but leaves an unavailable one in place.
  if (exclusive.state() == PrefsFile::State::corrupt) return {nullptr, exclusive.state(), exclusive.problem()};
  return {nullptr, shared.state(), shared.problem()};
}

// The text is fetched before its byte count, since fetching may convert the value and change its
// length. The count keeps any zero bytes inside the text; NULL becomes an empty string.
std::string column_string(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

}  // namespace

KeyValueStore::KeyValueStore(fs::path file, sqlite3* db) : file_(std::move(file)) {
  if (db) adopt(db);
}

KeyValueStore::~KeyValueStore() {
  KeyValueStore* self = this;
  // Clears the global pointer only if it still names this store, so destroying an old store does
  // not unset its successor.
  current_store.compare_exchange_strong(self, nullptr);
  if (has_pending_changes() && (db_ || retry_open_)) {
    // A normal exit is the last chance to reach the file: try it now, whatever the last retry was.
    next_retry_ = {};
    // This save can still call `after_commit_`, so whatever that callback uses has to outlive the
    // store.
    save();
  }
  // Statements go before the connection: sqlite3_close refuses to close while prepared statements
  // remain. Finalizing a null statement does nothing.
  sqlite3_finalize(upsert_);
  sqlite3_finalize(delete_);
  if (db_) sqlite3_close(db_);
}

// Takes ownership of `db` whatever the outcome: on failure the connection is closed here, and the
// caller must not touch it again.
bool KeyValueStore::adopt(sqlite3* db) {
  db_ = db;
  // Preparing only reads the schema, which PrefsFile has just checked.
  if (sqlite3_prepare_v3(db_, upsert_sql, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v3(db_, delete_sql, -1, SQLITE_PREPARE_PERSISTENT, &delete_, nullptr) == SQLITE_OK) {
    return true;
  }
  log("prefs: could not prepare statements for " + file_.string() + " (" + sqlite3_errmsg(db_) + ")");
  // Each handle is nulled as it is released, so the destructor does not free it twice and reopen()
  // can adopt another connection later.
  sqlite3_finalize(std::exchange(upsert_, nullptr));
  sqlite3_finalize(std::exchange(delete_, nullptr));
  sqlite3_close(std::exchange(db_, nullptr));
  return false;
}

// The empty path marks the store as memory-only; save() looks for it to choose its message.
std::unique_ptr<KeyValueStore> KeyValueStore::in_memory() {
  return std::unique_ptr<KeyValueStore>(new KeyValueStore({}, nullptr));
}

// Works down from the best outcome: a writable file with its rows loaded; a file that can only be
// read, with saving tried again later; an unreadable but not corrupt file, left alone; a corrupt
// file, moved aside and replaced. A missing file is simply created. Apart from the first outcome,
// each problem is logged with its reason, and the caller gets a usable store in every case.
std::unique_ptr<KeyValueStore> KeyValueStore::open(const fs::path& file) {
  const std::string name = file.string();
  std::unique_ptr<KeyValueStore> store(new KeyValueStore(file, nullptr));

  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is gone still counts as
  // present and is not taken for a first start.
  if (fs::exists(fs::symlink_status(file, ec))) {
    // This only adds a message; an empty file then goes through the same opening as any other.
    if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0 && !ec) {
      log("prefs: " + name + " is empty (a first start that was cut short); starting from fresh values");
    }
    Writable writable = open_for_writing(file);
    std::string problem = writable.problem;
    if (writable.db) {
      if (writable.exclusive) {
        log("prefs: " + name + " cannot be shared with other processes (" + problem +
            "); using it under an exclusive lock");
      }
      // If adopt() fails it has closed the connection already; if load() fails, the reset below
      // closes it and drops the rows read so far.
      if (store->adopt(writable.db) && store->load(store->db_)) return store;
      problem = "its rows could not be read";
      // The store must close its connection before the file can move.
      store.reset();
    } else if (writable.state != PrefsFile::State::corrupt) {
      // A sound file that cannot be written: play on with its values, never replace it.
      PrefsFile reading = PrefsFile::open_for_reading(file);
      if (reading.state() == PrefsFile::State::ready) {
        // The read-only connection serves this one load and is never adopted, so `db_` stays null
        // and a later save has to go through reopen().
        sqlite3* db = reading.release();
        const bool loaded = store->load(db);
        sqlite3_close(db);
        if (loaded) {
          store->retry_open_ = true;
          // The lock was waited for just now, so the first saves hold off for the interval, and
          // saving_off() can name the lock as the cause.
          if (writable.state == PrefsFile::State::in_use) {
            store->next_retry_ = std::chrono::steady_clock::now() + locked_retry_interval;
            store->last_failure_ = FailureKind::busy;
          }
          log("prefs: saving is off: " + name + " cannot be written (" + problem + "); read its " +
              std::to_string(store->values_.size()) + " keys, every save tries the file again");
          return store;
        }
      }
      if (reading.state() != PrefsFile::State::corrupt) {
        log("prefs: saving is off: " + name + " can be neither written (" + problem + ") nor read (" +
            reading.problem() + "); starting from fresh values in memory and leaving the file as it is");
        // A load that broke off may have left some rows behind. `retry_open_` stays unset, so this
        // run does not write over a file whose contents it never knew.
        store->values_.clear();
        return store;
      }
      // Corruption that only the reading attempt noticed joins the path for corrupt files below.
      problem = reading.problem();
    }
    std::string error;
    fs::path aside = PrefsFile::move_aside(file, error);
    if (aside.empty()) {
      log("prefs: saving is off: " + name + " is corrupt (" + problem + ") and could not be moved aside (" + error +
          "); starting from fresh values in memory");
      // Without `retry_open_` no save of this run opens the file again, so the corrupt data stays
      // where it is.
      return std::unique_ptr<KeyValueStore>(new KeyValueStore(file, nullptr));
    }
    log("prefs: " + name + " is corrupt (" + problem + "); moved it to " + aside.string() +
        " and started a fresh store");
    // The earlier store may already be gone at this point, so a new one stands ready before the
    // file is created.
    store.reset(new KeyValueStore(file, nullptr));
  }

  PrefsFile fresh = PrefsFile::create(file);
  if (fresh.state() != PrefsFile::State::ready || !store->adopt(fresh.release())) {
    // Nothing on disk to protect: every value of the run is pending, so a later save may create the file.
    store->retry_open_ = true;
    log("prefs: saving is off: could not create " + name + " (" + fresh.problem() + "); every save tries again");
  }
  return store;
}

// Reads what the file holds but never writes: `for_this_run_` makes save() refuse before it looks
// at any connection. A missing file is not created, and one that fails to load leaves the store
// empty.
std::unique_ptr<KeyValueStore> KeyValueStore::open_without_saving(const fs::path& file) {
  std::unique_ptr<KeyValueStore> store(new KeyValueStore(file, nullptr));
  store->for_this_run_ = true;
  store->last_save_failed_ = true;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(file, ec))) return store;
  PrefsFile reading = PrefsFile::open_for_reading(file);
  sqlite3* db = reading.release();
  const bool loaded = db && store->load(db);
  if (db) sqlite3_close(db);
  if (!loaded) {
    store->values_.clear();
    log("prefs: " + file.string() + " could not be read (" + reading.problem() + "); starting from fresh values");
  }
  return store;
}

// The order decides the answer: a store meant for this run only says so even if a failure was
// recorded. Read-only files, disk errors and anything else without a reason of its own end up as
// `cannot_write`.
KeyValueStore::SavingOff KeyValueStore::saving_off() const {
  if (saving()) return SavingOff::no;
  if (for_this_run_) return SavingOff::for_this_run;
  if (last_failure_ == FailureKind::busy) return SavingOff::locked;
  if (last_failure_ == FailureKind::disk_full) return SavingOff::disk_full;
  return SavingOff::cannot_write;
}

// Called by save() while there is no connection. It does not load the rows again: the values in
// memory stand, and the pending ones are written by the save that follows.
bool KeyValueStore::reopen() {
  const auto now = std::chrono::steady_clock::now();
  if (now < next_retry_) return false;
  std::error_code ec;
  sqlite3* db = nullptr;
  if (fs::exists(fs::symlink_status(file_, ec))) {
    Writable writable = open_for_writing(file_);
    db = writable.db;
    // Only a locked file earns a pause; after other failures the next save tries again at once.
    if (writable.state == PrefsFile::State::in_use) {
      next_retry_ = now + locked_retry_interval;
      last_failure_ = FailureKind::busy;
    }
  } else {
    db = PrefsFile::create(file_).release();
  }
  // On failure `retry_open_` stays set, which keeps later saves trying.
  if (!db || !adopt(db)) return false;
  retry_open_ = false;
  return true;
}

KeyValueStore* KeyValueStore::current() { return current_store.load(); }

void KeyValueStore::set_current(KeyValueStore* store) { current_store.store(store); }

// Skips a bad row with a message and keeps the rest. False means the query could not start or
// stopped before its end; rows read until then remain in `values_`, so the caller has to clear or
// discard them. Loaded keys are not marked dirty.
bool KeyValueStore::load(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr) != SQLITE_OK) return false;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::string key = column_string(stmt, 0);
    std::string type = column_string(stmt, 1);
    // Asked before the value is read, because a converting read leaves the reported type
    // undefined.
    int stored = sqlite3_column_type(stmt, 2);
    std::string skip;
    if (type == "int") {
      // Read as 64 bits so that a stored 3000000000 is noticed as beyond 2147483647 rather than
      // cut down to a wrong number.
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
      // A whole number stored as an integer, such as 2, is accepted and becomes 2.0.
      if (stored != SQLITE_FLOAT && stored != SQLITE_INTEGER) {
        skip = "its value is not a number";
      } else if (std::isfinite(v) && std::abs(v) > FLT_MAX) {
        // A finite 1e39 is refused because a float cannot hold it; infinities pass, since a float
        // has them too.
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
    // `key` is moved from only in the branches that leave `skip` empty, so it is still intact
    // here.
    if (!skip.empty()) log("prefs: skipping key '" + key + "' in " + file_.string() + ": " + skip);
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE;
}

// No conversion between types: a key stored as a float gives the fallback here, just as a missing
// key does.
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

// The revision rises on every call, even for a key already waiting to be saved, so two changes
// between saves count as two.
void KeyValueStore::mark_dirty(std::string_view key) {
  ++revision_;
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

// The old value is not compared, so setting the same number again still marks the key for writing.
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
  // The variant's index 0 becomes 1, leaving 0 for no value; reordering the variant's types means
  // reordering `Type` with them.
  return static_cast<Type>(it->second.index() + 1);
}

void KeyValueStore::remove(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  // Marked even when memory has no such key: the file may hold one from another process, and a
  // dirty key without a value is written as a DELETE.
  mark_dirty(key);
}

void KeyValueStore::remove_all() {
  values_.clear();
  // The wipe covers all earlier changes, so only keys set afterwards need writing. Setting a,
  // wiping, then setting b saves as DELETE FROM prefs followed by one upsert of b.
  dirty_.clear();
  wipe_pending_ = true;
  ++revision_;
}

bool KeyValueStore::has_pending_changes() const { return wipe_pending_ || !dirty_.empty(); }

// True means nothing is left to write or the commit went through. With no connection, the file is
// tried again only if `retry_open_` allows it.
bool KeyValueStore::save() {
  // A save asked for inside update() is the commit that update() makes.
  if (in_update_) return true;
  if (for_this_run_) return false;
  if (!db_ && !(retry_open_ && reopen())) {
    // A store that could not write its file said so when it opened.
    if (!retry_open_ && file_.empty()) log_failure_once(FailureKind::memory_only, {});
    last_save_failed_ = true;
    return false;
  }
  if (!has_pending_changes()) {
    // Nothing to write says nothing about a file that was locked a moment ago.
    if (!backing_off() && std::exchange(last_save_failed_, false))
      log("prefs: saving is on again: " + file_.string() + " can be written");
    return true;
  }
  // While another process is thought to hold the lock, a save fails at once instead of waiting for
  // it; the changes stay pending.
  if (backing_off()) {
    last_save_failed_ = true;
    return false;
  }
  return finish_save(write_pending());
}

// The result tells whether `change` altered anything, not whether it reached the disk. If memory
// holds 5 but another process has stored 7, the lock is taken, 7 is read, and a `change` that adds
// one stores 8.
bool KeyValueStore::update(std::initializer_list<std::string_view> keys, const std::function<bool()>& change) {
  if (db_ && !backing_off()) {
    const int rc = exec(db_, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
      // fail_write() returns false, so this records a failure. Control then falls through: the
      // change is applied to the values in memory, and save() decides whether to try the file.
      last_save_failed_ = !fail_write(rc);
    } else {
      reread(keys);
      in_update_ = true;
      const bool changed = change();
      in_update_ = false;
      if (!changed) {
        // No row has been written yet, so this only gives up the lock. Values read again from the
        // file stay in memory.
        exec(db_, "ROLLBACK");
        return false;
      }
      // Writes everything pending, not only `keys`; if it fails, the change still holds in memory
      // and waits for the next save.
      finish_save(write_rows_and_commit());
      return true;
    }
  }
  // No file to read from: memory holds the newest values this run knows.
  if (!change()) return false;
  save();
  return true;
}

// Must run inside the caller's transaction, or the values could be outdated before they are used.
// A row of the wrong type or range leaves the value in memory as it was.
void KeyValueStore::reread(std::initializer_list<std::string_view> keys) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT type, value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) != SQLITE_OK) return;
  for (std::string_view key : keys) {
    // A change not yet saved here is newer than the file.
    if (wipe_pending_ || dirty_.find(key) != dirty_.end()) continue;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(stmt) == SQLITE_ROW) {
      const std::string type = column_string(stmt, 0);
      if (type == "int" && sqlite3_column_type(stmt, 1) == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
          values_.insert_or_assign(std::string(key), static_cast<int>(v));
      } else if (type == "float" && sqlite3_column_type(stmt, 1) != SQLITE_TEXT) {
        values_.insert_or_assign(std::string(key), static_cast<float>(sqlite3_column_double(stmt, 1)));
      } else if (type == "string" && sqlite3_column_type(stmt, 1) == SQLITE_TEXT) {
        values_.insert_or_assign(std::string(key), column_string(stmt, 1));
      }
    } else if (auto it = values_.find(key); it != values_.end()) {
      // No row means the key was removed from the file, so memory forgets it too.
      values_.erase(it);
    }
    // A statement that has been stepped takes new bindings only after a reset.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
  sqlite3_finalize(stmt);
}

// Pending changes are dropped only after a successful commit, so a failed save leaves the whole
// set to be written again. The old flag is read before it is overwritten so that recovery is
// logged once.
bool KeyValueStore::finish_save(bool ok) {
  const bool was_failing = last_save_failed_;
  last_save_failed_ = !ok;
  if (!ok) return false;
  dirty_.clear();
  wipe_pending_ = false;
  if (was_failing) log("prefs: saving is on again: " + file_.string() + " can be written");
  return true;
}

void KeyValueStore::checkpoint() {
  // TRUNCATE copies the log into the file and empties it; a reader elsewhere only postpones that.
  if (db_ && sqlite3_get_autocommit(db_))
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

// Always returns false, so callers can return its result directly. The error code and message are
// collected before the ROLLBACK, which would replace them.
bool KeyValueStore::fail_write(int rc) {
  // SQLite does not keep every write's errno (a file size limit's EFBIG): the call's own errno is read first.
  const int call_errno = errno;
  const int system_errno = sqlite3_system_errno(db_) != 0 ? sqlite3_system_errno(db_) : call_errno;
  std::string detail = sqlite3_errmsg(db_);
  // Some errors make SQLite roll back by itself; a second ROLLBACK would then find no transaction.
  if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
  // The low byte of an extended code is its primary code: SQLITE_IOERR_WRITE is 778, and 778 &
  // 0xff gives 10, SQLITE_IOERR.
  int primary = rc & 0xff;
  // No room, whether the disk, a quota or a file size limit says so.
  if (primary == SQLITE_IOERR && (system_errno == ENOSPC || system_errno == EDQUOT || system_errno == EFBIG))
    primary = SQLITE_FULL;
  FailureKind kind = primary == SQLITE_READONLY                              ? FailureKind::read_only
                     : primary == SQLITE_FULL                                ? FailureKind::disk_full
                     : primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN ? FailureKind::io_error
                     : primary == SQLITE_BUSY || primary == SQLITE_LOCKED    ? FailureKind::busy
                                                                             : FailureKind::other;
  last_failure_ = kind;
  // Another process's lock: play goes on without saving and tries again after a pause.
  if (kind == FailureKind::busy) next_retry_ = std::chrono::steady_clock::now() + locked_retry_interval;
  // A full disk: what the log holds goes into the file at once, which may free the room.
  if (kind == FailureKind::disk_full) checkpoint();
  log_failure_once(kind, detail);
  return false;
}

bool KeyValueStore::write_pending() {
  // IMMEDIATE asks for the write lock now, so another writer shows up here and not halfway through
  // the rows.
  const int rc = exec(db_, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return fail_write(rc);
  return write_rows_and_commit();
}

// Expects an open transaction, begun by write_pending() or update(). The wipe comes first, since
// after the upserts it would delete the new rows as well.
bool KeyValueStore::write_rows_and_commit() {
  int rc = SQLITE_OK;
  if (wipe_pending_ && (rc = exec(db_, "DELETE FROM prefs")) != SQLITE_OK) return fail_write(rc);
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
    // The statement is already reset here, so it can be used by the next save, and fail_write()
    // rolls back the rows written before this one.
    if (rc != SQLITE_DONE) return fail_write(rc);
  }
  // With synchronous=FULL the commit returns only after the WAL is synced to disk.
  rc = exec(db_, "COMMIT");
  if (rc != SQLITE_OK) return fail_write(rc);
  // Reached only after a successful commit. The written keys still count as pending here, because
  // finish_save() clears them after this returns.
  store_committed();
  if (after_commit_) after_commit_();
  return true;
}

void KeyValueStore::log_failure_once(FailureKind kind, std::string_view detail) {
  // Each kind is reported once in the store's lifetime, even if saving recovers and fails the same
  // way again.
  if (!logged_failures_.insert(kind).second) return;
  if (kind == FailureKind::memory_only) {
    log("prefs: changes are not saved: this store is memory-only");
    return;
  }
  const char* what = kind == FailureKind::read_only   ? "the file is read-only"
                     : kind == FailureKind::disk_full ? "the disk is full"
                     : kind == FailureKind::io_error  ? "a disk write failed"
                     : kind == FailureKind::busy      ? "another process holds the file locked"
                                                      : "the database refused the write";
  log("prefs: could not save " + file_.string() + ": " + what + " (" + std::string(detail) +
      "); changes stay in memory and are retried at the next save");
}

}  // namespace engine
