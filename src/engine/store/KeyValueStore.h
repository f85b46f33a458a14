// The persistent key-value store behind the player's preferences and progress:
// one SQLite file (prefs.sqlite3 in the data directory) with a single table
// prefs(key, type, value). Every value is loaded into memory at open, so reads
// never touch the disk; writes change memory and wait for save().
// Not thread-safe: use one store from one thread (the game thread).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore {
 public:
  // Opens or creates the store file. A corrupt or foreign file is renamed aside (never
  // deleted) and a fresh store started. A sound file that cannot be written (full disk,
  // read-only file or folder, locked) is read into memory and never replaced: saving is
  // off, logged once, and every later save() tries the file again. Never returns null.
  static std::unique_ptr<KeyValueStore> open(const std::filesystem::path& file);
  // A store that lives only in memory (tests, fallback); save() returns false.
  static std::unique_ptr<KeyValueStore> in_memory();
  // Reads the store file and never writes it (another copy of the game owns it): saving is
  // off for the whole run; the values start empty when the file cannot be read.
  static std::unique_ptr<KeyValueStore> open_without_saving(const std::filesystem::path& file);

  // The store that static game code reads and writes; null until the app sets it.
  static KeyValueStore* current();
  // Makes `store` (or null) the current store; a destroyed store unsets itself.
  static void set_current(KeyValueStore* store);

  // Saves pending changes (a normal exit keeps them), then closes the file.
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // The stored 32-bit integer, or `fallback` when the key is missing or holds another type.
  int get_int(std::string_view key, int fallback) const;
  // The stored float, or `fallback` when the key is missing or holds another type.
  float get_float(std::string_view key, float fallback) const;
  // The stored text (bytes as given), or `fallback` when missing or of another type.
  std::string get_string(std::string_view key, std::string_view fallback) const;

  // Stores an integer in memory (replacing any type); durable at the next save().
  void set_int(std::string_view key, int value);
  // Stores a float in memory; NaN cannot be stored and is refused with a log line.
  void set_float(std::string_view key, float value);
  // Stores a text in memory (any bytes, NUL included); durable at the next save().
  void set_string(std::string_view key, std::string_view value);

  // True when the key holds a value of any type.
  bool has(std::string_view key) const;
  // The type of the value under the key (None when absent).
  enum class Type { None, Int, Float, String };
  Type type_of(std::string_view key) const;
  // Forgets the key; the row is deleted at the next save().
  void remove(std::string_view key);
  // Forgets every key; the rows are deleted at the next save().
  void remove_all();

  // Writes every pending change in one transaction and returns once it is
  // committed to disk. On failure returns false, logs once per kind of failure
  // and keeps the changes pending for the next try; earlier saves stay intact.
  // A file another process holds locked is waited for a few milliseconds at most;
  // then saving is off and the file is tried again after a pause (a save before
  // that returns false at once). A write that finds the disk full folds the
  // write-ahead log back into the file at once, which may free the room.
  bool save();
  // Folds the write-ahead log back into the file and empties it (the engine does at every
  // scene change, where a pause of a few milliseconds goes unseen); nothing when it cannot.
  void checkpoint();
  // Re-reads `keys` from the file inside one write transaction (a value another process
  // committed wins over this store's saved copy; changes still pending here win over both),
  // runs `change`, and commits what it and earlier changes set, together. Payments read
  // the balance this way, so nobody's stale copy can undo them. `change` sets values and
  // refuses by returning false (it must undo what it set then); a save() it asks for is the
  // commit that follows. Without a usable file it acts on memory and saves.
  bool update(std::initializer_list<std::string_view> keys, const std::function<bool()>& change);

  // True when changes made since the last successful save are waiting.
  bool has_pending_changes() const;
  // False while the store has no open file (memory-only, or saving is off until the file can be written).
  bool is_persistent() const { return db_ != nullptr; }
  // True when changes reach the file: it is open and the last save, if any, succeeded.
  bool saving() const { return db_ != nullptr && !last_save_failed_; }
  // Why changes do not reach the file, for what the player is told.
  enum class SavingOff { no, for_this_run, locked, disk_full, cannot_write };
  SavingOff saving_off() const;
  // The store file; empty for a store created by in_memory().
  const std::filesystem::path& file() const { return file_; }
  // Counts every change made in memory (sets, removes), so a watcher can tell cheaply
  // whether anything changed since it last looked.
  std::uint64_t revision() const { return revision_; }
  // Runs `listener` after every commit to the file (crash tests end a child at an exact commit).
  void set_after_commit(std::function<void()> listener) { after_commit_ = std::move(listener); }

 private:
  std::uint64_t revision_ = 0;
  using Value = std::variant<int, float, std::string>;
  enum class FailureKind { memory_only, read_only, disk_full, io_error, busy, other };

  KeyValueStore(std::filesystem::path file, sqlite3* db);

  bool adopt(sqlite3* db);
  bool load(sqlite3* db);
  bool reopen();
  bool write_pending();
  bool write_rows_and_commit();
  bool fail_write(int rc);
  bool finish_save(bool ok);
  void reread(std::initializer_list<std::string_view> keys);
  bool backing_off() const { return std::chrono::steady_clock::now() < next_retry_; }
  void log_failure_once(FailureKind kind, std::string_view detail);
  void mark_dirty(std::string_view key);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  std::map<std::string, Value, std::less<>> values_;
  std::set<std::string, std::less<>> dirty_;
  bool wipe_pending_ = false;
  // The file's values are in memory but it could not be opened for writing: retried at save().
  bool retry_open_ = false;
  std::chrono::steady_clock::time_point next_retry_{};
  bool last_save_failed_ = false;
  // Set for a store of another copy's file: never written, never retried.
  bool for_this_run_ = false;
  bool in_update_ = false;
  std::function<void()> after_commit_;
  // The last reason a write or an open failed, for saving_off().
  FailureKind last_failure_ = FailureKind::other;
  std::set<FailureKind> logged_failures_;
  bool logged_nan_ = false;
};

}  // namespace engine
