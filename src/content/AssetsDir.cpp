#include "content/AssetsDir.h"

#include <cstdlib>

namespace content {

std::filesystem::path assets_dir() {
  if (const char* env = std::getenv("MARVANE_ASSETS_DIR"); env && *env) return env;
#ifdef MARVANE_ASSETS_DIR
  return MARVANE_ASSETS_DIR;
#else
  return "assets";
#endif
}

}  // namespace content
