// Reads a compiled gettext catalogue (.mo) far enough to trust it: the magic number, the
// string tables inside the file, every text valid UTF-8. The lookups themselves go through
// glibc's gettext; this reader only vouches for the file and lists its translations (the
// characters the fonts must hold).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct MessageFileContents {
  // Every translated text, plural forms one by one; the header entry left out.
  std::vector<std::string> translations;
  int messages = 0;  // entries, the header included
};

// The translations of the catalogue at `path`; false with `error` set ("no such file",
// "not a catalogue", "string 12 lies outside the file") when it is missing or corrupt.
bool read_message_file(const std::filesystem::path& path, MessageFileContents& out, std::string& error);

// The code points of a UTF-8 text; false when it is not valid UTF-8.
bool decode_utf8(std::string_view text, std::vector<char32_t>& out);

}  // namespace engine
