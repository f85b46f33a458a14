// One copy of the game writes a data directory: the one holding an advisory lock (flock) on
// "marvane.lock" in it, from start-up to the end of the run. The system drops the lock when
// the process ends, also by a crash or a kill, so a stale lock file never keeps anyone out.
// In a browser the lock is the page's Web Lock, which the browser drops when the tab goes.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class DataDirLock {
 public:
  enum class State { held, held_by_another, unavailable };

  // Takes the lock without waiting.
  explicit DataDirLock(const std::filesystem::path& dir);
  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

  // held: this run writes the directory. held_by_another: another run (any process, or another
  // lock in this one) does. unavailable: the lock file cannot be made (a read-only folder); see error().
  State state() const { return state_; }
  const std::string& error() const { return error_; }

  static constexpr const char* kFileName = "marvane.lock";

 private:
  [[maybe_unused]] int fd_ = -1;  // the lock file, on the desktop
  State state_ = State::unavailable;
  std::string error_;
};

}  // namespace engine
