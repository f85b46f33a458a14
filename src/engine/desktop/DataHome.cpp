/*
 * Picks the data directory from the environment, first match wins, and reports which variable
 * decided it or an error text when none did.
 */
#include "engine/host/DataHome.h"

#include <cstdlib>
#include <optional>

namespace engine {
namespace {

// The variable's value, or nothing when it is unset or empty.
std::optional<std::string> env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

}  // namespace

DataHome default_data_home() {
  namespace fs = std::filesystem;
  if (auto own = env("MARVANE_DATA_DIR")) return {*own, "MARVANE_DATA_DIR", {}};
  // A relative XDG_DATA_HOME is skipped, and HOME decides instead: /h gives
  // /h/.local/share/marvane.
  if (auto xdg = env("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute())
    return {fs::path(*xdg) / "marvane", "XDG_DATA_HOME", {}};
  if (auto home = env("HOME")) return {fs::path(*home) / ".local" / "share" / "marvane", "HOME", {}};
  return {{}, {}, "no data directory: pass --data-dir or set MARVANE_DATA_DIR, XDG_DATA_HOME or HOME"};
}

}  // namespace engine
