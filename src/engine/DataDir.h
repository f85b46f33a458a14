// Where the game keeps the player's data (prefs, logs): chosen from the command
// line, then the environment, following the XDG base directory rules.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The resolved data directory, or why there is none.
struct DataDir {
  // Absolute path of the directory, which exists; empty when `error` is set.
  std::filesystem::path path;
  // Where the choice came from: "--data-dir", "MARVANE_DATA_DIR", "XDG_DATA_HOME" or "HOME".
  std::string source;
  // Empty on success, otherwise one line saying what went wrong.
  std::string error;

  // True when `path` is usable.
  bool ok() const { return error.empty(); }
};

// Picks the `--data-dir` value (`flag`), else $MARVANE_DATA_DIR, else
// $XDG_DATA_HOME/marvane, else $HOME/.local/share/marvane, and creates it.
// Empty variables count as unset; a relative XDG_DATA_HOME is ignored as the XDG rules say.
DataDir resolve_data_dir(std::optional<std::string> flag);

}  // namespace engine
