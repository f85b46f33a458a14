/*
 * Finds the running executable through Linux's /proc; failure yields an empty path.
 */
#include "engine/host/ProgramFile.h"

#include <system_error>

namespace engine {

std::filesystem::path program_file() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec);
}

}  // namespace engine
