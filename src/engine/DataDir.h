// Where the game keeps the player's data (prefs, logs): chosen from the command
// line, then the platform's default (host/DataHome.h: the environment by the XDG base directory
// rules on the desktop).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The resolved data directory, or why there is none.
struct DataDir {
  // Absolute path of the directory; empty when `error` is set.
  std::filesystem::path path;
  // Where the choice came from: "--data-dir" or DataHome::source.
  std::string source;
  // Empty unless no directory can be named at all (nothing set, or a file in the way): one line.
  std::string error;
  // Empty when the directory exists and can be written; otherwise why not, in one line. The
  // game still runs from `path`, reading what is there, but saves nothing.
  std::string unwritable;

  // True when `path` names the data directory.
  bool ok() const { return error.empty(); }
  // True when the directory exists and the game can write in it.
  bool writable() const { return ok() && unwritable.empty(); }
};

// Picks the `--data-dir` value (`flag`), else the platform's default (on the desktop
// $MARVANE_DATA_DIR, else $XDG_DATA_HOME/marvane, else $HOME/.local/share/marvane), creates it
// and checks that it can be written.
DataDir resolve_data_dir(std::optional<std::string> flag);

}  // namespace engine
