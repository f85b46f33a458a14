// Where the player's data goes when the command line names no folder: on the desktop from the
// environment by the XDG base directory rules, in a browser the folder kept in its storage.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

struct DataHome {
  std::filesystem::path path;  // empty when `error` is set
  std::string source;          // what chose it: "MARVANE_DATA_DIR", "XDG_DATA_HOME", "HOME", "browser storage"
  std::string error;           // why there is none, one line
  std::string unwritable;      // why it keeps nothing beyond this run (storage refused), else empty
};

// $MARVANE_DATA_DIR, else $XDG_DATA_HOME/marvane (absolute only), else $HOME/.local/share/marvane
// on the desktop; empty variables count as unset.
DataHome default_data_home();

}  // namespace engine
