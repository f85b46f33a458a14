// Where the content files live. $MARVANE_ASSETS_DIR wins when set; otherwise they sit at a fixed
// place relative to the running program (MARVANE_ASSETS_RELATIVE, "../share/marvane"), which the
// install rules keep for an installed or moved copy and the build links to the source tree's assets/.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace content {

// The assets directory (it holds levels/, cars/ and, when installed, fonts/).
std::filesystem::path assets_dir();
// The assets directory of a program at `program` (its resolved path) when `env_override` is
// empty, else `env_override`.
std::filesystem::path assets_dir_for(const std::filesystem::path& program, std::string_view env_override);

// The folder of the message catalogues (<lang>/LC_MESSAGES/marvane.mo): $MARVANE_LOCALE_DIR when
// set, else MARVANE_LOCALE_RELATIVE ("../share/locale") from the running program, where the
// install rules put them and the build compiles them.
std::filesystem::path locale_dir();

// Why the game cannot start from the assets in `dir` (one line naming the folder), or nothing
// when its levels/ and cars/ folders can be listed.
std::optional<std::string> assets_fault(const std::filesystem::path& dir);

// The font file `name` under `dir`/fonts, or an empty path when it is not there (a build-tree
// run, which uses the system's copy).
std::filesystem::path bundled_font(const std::filesystem::path& dir, std::string_view name);

}  // namespace content
