// The page's file system: the program "lives" in /marvane/bin (its assets at the installed
// layout's place from there, packed into the page), the player's data in /data, a folder the
// browser keeps in IndexedDB.
#pragma once

namespace engine {

inline constexpr const char* kWebProgramFile = "/marvane/bin/marvane";
inline constexpr const char* kWebDataDir = "/data";

}  // namespace engine
