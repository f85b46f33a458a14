#include "engine/DataDir.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

// The variable's value, or nothing when it is unset or empty.
std::optional<std::string> env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

DataDir failure(std::string source, std::string error) { return DataDir{{}, std::move(source), std::move(error)}; }

}  // namespace

DataDir resolve_data_dir(std::optional<std::string> flag) {
  fs::path chosen;
  std::string source;
  if (flag) {
    if (flag->empty()) return failure("--data-dir", "--data-dir was given an empty path");
    chosen = *flag;
    source = "--data-dir";
  } else if (auto own = env("MARVANE_DATA_DIR")) {
    chosen = *own;
    source = "MARVANE_DATA_DIR";
  } else if (auto xdg = env("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute()) {
    chosen = fs::path(*xdg) / "marvane";
    source = "XDG_DATA_HOME";
  } else if (auto home = env("HOME")) {
    chosen = fs::path(*home) / ".local" / "share" / "marvane";
    source = "HOME";
  } else {
    return failure({}, "no data directory: pass --data-dir or set MARVANE_DATA_DIR, XDG_DATA_HOME or HOME");
  }

  std::error_code ec;
  // The game may change its working directory later; a relative choice is pinned now.
  fs::path absolute = fs::absolute(chosen, ec);
  if (ec) return failure(source, "cannot make " + chosen.string() + " absolute: " + ec.message());
  absolute = absolute.lexically_normal();
  if (!absolute.has_filename() && absolute.has_relative_path()) absolute = absolute.parent_path();
  // A file in the way is a mistake in the setting; a folder that cannot be made or written is a
  // fact of this machine, which the game survives without saving.
  for (fs::path p = absolute; !p.empty(); p = p.parent_path()) {
    if (fs::exists(p, ec)) {
      if (!fs::is_directory(p, ec)) {
        return failure(
            source, "the data directory " + absolute.string() + " is not a directory (" + p.string() + " is a file)");
      }
      break;
    }
    if (p == p.parent_path()) break;
  }
  fs::create_directories(absolute, ec);
  if (ec) return DataDir{absolute, source, {}, "cannot create " + absolute.string() + ": " + ec.message()};
  if (access(absolute.c_str(), W_OK | X_OK) != 0) {
    return DataDir{absolute, source, {}, "cannot write in " + absolute.string() + ": " + std::strerror(errno)};
  }
  return DataDir{absolute, source, {}, {}};
}

}  // namespace engine
