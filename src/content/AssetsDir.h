// Where the content files live: $MARVANE_ASSETS_DIR when set (installed runs), else the
// source tree's assets/ folder that the build compiles in.
#pragma once

#include <filesystem>

namespace content {

// The assets directory (it holds levels/ and cars/).
std::filesystem::path assets_dir();

}  // namespace content
