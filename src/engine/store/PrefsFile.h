// Opening, checking and creating the SQLite file behind a KeyValueStore, and
// moving a corrupt one aside so the player's old data is never deleted. Only a file
// that is not a database, fails its integrity check or has another schema counts as
// corrupt; a sound file that cannot be written (full disk, read-only file or folder,
// another process's lock) can still be opened for reading.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

struct sqlite3;

namespace engine {

class PrefsFile {
 public:
  // corrupt: safe to move aside. in_use: another process holds a lock. unavailable:
  // the file may be fine but cannot be used this way (I/O, permissions, full disk).
  enum class State { ready, in_use, corrupt, unavailable };
  // shared: the normal mode, with a -shm file. exclusive: the WAL index lives in memory,
  // so no -shm file is needed (a nearly full disk), and no other process can use the file.
  enum class Locking { shared, exclusive };

  // The one table of a prefs file.
  static constexpr const char* schema_sql =
      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
      "type TEXT NOT NULL CHECK (type IN ('int','float','string')), value NOT NULL)";

  // Opens an existing file in WAL mode with synchronous=FULL and checks its
  // integrity and schema; an empty database receives the schema.
  static PrefsFile open_existing(const std::filesystem::path& file, Locking locking = Locking::shared);
  // Opens an existing file only to read it, writing nothing: read-only, else as an
  // immutable file when no -wal holds changes. Checks integrity and schema like open_existing.
  static PrefsFile open_for_reading(const std::filesystem::path& file);
  // Creates the file (or fills an empty one) with the schema.
  static PrefsFile create(const std::filesystem::path& file);
  // Renames `file` and its -wal/-shm to `<file>.corrupt-<UTC timestamp>`; returns
  // the new path, or an empty path with `error` set when a rename failed.
  static std::filesystem::path move_aside(const std::filesystem::path& file, std::string& error);

  ~PrefsFile();
  PrefsFile(PrefsFile&& other) noexcept;
  PrefsFile& operator=(PrefsFile&&) = delete;
  PrefsFile(const PrefsFile&) = delete;
  PrefsFile& operator=(const PrefsFile&) = delete;

  // ready: the connection can be used; otherwise `problem()` says why not.
  State state() const { return state_; }
  // What was wrong with the file, in words, for the log.
  const std::string& problem() const { return problem_; }
  // The 1 ms waits on other processes' locks so far in this process, by every connection opened here
  // (a statement waits at most a few of them before it reports busy).
  static std::uint64_t busy_waits();

  // Hands the open connection to the caller (null unless ready).
  sqlite3* release();

 private:
  PrefsFile(sqlite3* db, State state, std::string problem);
  static PrefsFile failed(sqlite3* db, int rc, std::string problem);
  enum class Use { write_existing, write_fresh, read };
  static PrefsFile configure(sqlite3* db, Use use);

  sqlite3* db_ = nullptr;
  State state_ = State::unavailable;
  std::string problem_;
};

}  // namespace engine
