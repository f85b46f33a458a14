// Opening, checking and creating the SQLite file behind a KeyValueStore, and
// moving an unusable one aside so the player's old data is never deleted.
#pragma once

#include <filesystem>
#include <string>

struct sqlite3;

namespace engine {

class PrefsFile {
 public:
  enum class State { ready, in_use, unusable };

  // The one table of a prefs file.
  static constexpr const char* schema_sql =
      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
      "type TEXT NOT NULL CHECK (type IN ('int','float','string')), value NOT NULL)";

  // Opens an existing file in WAL mode with synchronous=FULL and checks its
  // integrity and schema; an empty database receives the schema.
  static PrefsFile open_existing(const std::filesystem::path& file);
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
  // Hands the open connection to the caller (null unless ready).
  sqlite3* release();

 private:
  PrefsFile(sqlite3* db, State state, std::string problem);
  static PrefsFile failed(sqlite3* db, int rc, std::string problem);
  static PrefsFile configure(sqlite3* db, bool fresh);

  sqlite3* db_ = nullptr;
  State state_ = State::unusable;
  std::string problem_;
};

}  // namespace engine
