// Where the running program's file is, so it finds its neighbours (assets, back ends) wherever it
// was installed: Linux names it in /proc/self/exe; in a browser it is a fixed place in the page's
// packed file system.
#pragma once

#include <filesystem>

namespace engine {

// The running program's file, symbolic links resolved; empty when the platform cannot tell.
std::filesystem::path program_file();

}  // namespace engine
