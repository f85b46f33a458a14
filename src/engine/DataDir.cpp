#include "engine/DataDir.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/host/DataHome.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

DataDir failure(std::string source, std::string error) { return DataDir{{}, std::move(source), std::move(error)}; }

}  // namespace

DataDir resolve_data_dir(std::optional<std::string> flag) {
  fs::path chosen;
  std::string source;
  std::string refused;  // the platform keeps nothing written there
  if (flag) {
    if (flag->empty()) return failure("--data-dir", "--data-dir was given an empty path");
    chosen = *flag;
    source = "--data-dir";
  } else {
    DataHome home = default_data_home();
    if (!home.error.empty()) return failure({}, home.error);
    chosen = home.path;
    source = home.source;
    refused = home.unwritable;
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
  return DataDir{absolute, source, {}, refused};
}

}  // namespace engine
