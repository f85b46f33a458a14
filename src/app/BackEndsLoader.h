// The back ends (backends/BackEnds.h) that windowed runs need. On the desktop (desktop/) they are a
// module opened here; a page links them in (web/) and has no module. It sits at a fixed
// place relative to the running program (MARVANE_BACKENDS_RELATIVE, "../lib/games/marvane/..."), which
// the install rules keep and the build links to. Never closed: the objects it makes run its code
// until the engine is gone.
#pragma once

#include <filesystem>
#include <string>

#include "backends/BackEnds.h"

namespace app {

// The module file of the running program.
std::filesystem::path back_ends_module();

// The back ends of `module` (by default the running program's), or null with `error` one line:
// "cannot open the window back end <path>: <why>". A module that is missing, not a module, lacks
// the entry point, needs a symbol the program lacks or comes from another version is refused.
const engine::BackEnds* load_back_ends(std::string& error);
const engine::BackEnds* load_back_ends(const std::filesystem::path& module, std::string& error);

}  // namespace app
