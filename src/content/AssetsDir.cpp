/*
 * Finds the content folders from an environment variable or the program's own location, and checks
 * that they can be used. The path functions only build paths; assets_fault and bundled_font look
 * at the disk.
 */
#include "content/AssetsDir.h"

#include <cstdlib>
#include <system_error>

#include "engine/host/ProgramFile.h"

namespace content {

namespace fs = std::filesystem;

fs::path assets_dir() {
  const char* env = std::getenv("MARVANE_ASSETS_DIR");
  return assets_dir_for(engine::program_file(), env ? env : "");
}

fs::path assets_dir_for(const fs::path& program, std::string_view env_override) {
  if (!env_override.empty()) return fs::path(env_override);
  // The folding is textual: /opt/x/bin/game with ../share/marvane gives /opt/x/share/marvane.
  return (program.parent_path() / MARVANE_ASSETS_RELATIVE).lexically_normal();
}

fs::path locale_dir() {
  if (const char* env = std::getenv("MARVANE_LOCALE_DIR"); env && *env) return fs::path(env);
  return (engine::program_file().parent_path() / MARVANE_LOCALE_RELATIVE).lexically_normal();
}

std::optional<std::string> assets_fault(const fs::path& dir) {
  const std::string where = "cannot read the game's assets in " + dir.string() + ": ";
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return where + "no such folder (MARVANE_ASSETS_DIR can name another)";
  for (const char* sub : {"levels", "cars"}) {
    const fs::path folder = dir / sub;
    if (!fs::is_directory(folder, ec)) return where + "it has no " + sub + "/ folder";
    // Opening the listing catches a folder that exists but may not be read, which is_directory
    // alone would let through.
    fs::directory_iterator listing(folder, ec);
    if (ec) return where + sub + "/: " + ec.message();
  }
  return std::nullopt;
}

fs::path bundled_font(const fs::path& dir, std::string_view name) {
  fs::path file = dir / "fonts" / name;
  std::error_code ec;
  return fs::is_regular_file(file, ec) ? file : fs::path();
}

}  // namespace content
