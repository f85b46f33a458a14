#include "engine/text/MessageFile.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kMagicSwapped = 0xde120495;

uint32_t swap(uint32_t v) { return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24); }

}  // namespace

bool decode_utf8(std::string_view s, std::vector<char32_t>& out) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xe ? 2 : (b >> 3) == 0x1e ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) return false;
    char32_t cp = extra == 0 ? b : b & (0x3f >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3f);
    }
    // Overlong forms, surrogates and values past Unicode are not text.
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[extra] || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff) return false;
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

bool read_message_file(const std::filesystem::path& path, MessageFileContents& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return (error = "no such file"), false;
  const std::string data(std::istreambuf_iterator<char>(in), {});
  auto word = [&](size_t at, bool swapped, uint32_t& v) {
    if (at + 4 > data.size()) return false;
    std::memcpy(&v, data.data() + at, 4);
    if (swapped) v = swap(v);
    return true;
  };
  uint32_t magic = 0;
  if (!word(0, false, magic) || (magic != kMagic && magic != kMagicSwapped)) return (error = "not a catalogue"), false;
  const bool swapped = magic == kMagicSwapped;
  uint32_t revision = 0, count = 0, originals = 0, translations = 0;
  if (!word(4, swapped, revision) || !word(8, swapped, count) || !word(12, swapped, originals) ||
      !word(16, swapped, translations))
    return (error = "the header is cut short"), false;
  if (revision >> 16 > 1) return (error = "unknown revision " + std::to_string(revision)), false;
  out = {};
  out.messages = static_cast<int>(count);
  for (uint32_t i = 0; i < count; ++i) {
    bool header = false;
    for (uint32_t table : {originals, translations}) {
      uint32_t length = 0, offset = 0;
      const size_t row = static_cast<size_t>(table) + static_cast<size_t>(i) * 8;
      if (!word(row, swapped, length) || !word(row + 4, swapped, offset) ||
          static_cast<size_t>(offset) + length + 1 > data.size() || data[offset + length] != '\0')
        return (error = "string " + std::to_string(i) + " lies outside the file"), false;
      const std::string_view text(data.data() + offset, length);
      std::vector<char32_t> ignored;
      if (!decode_utf8(text, ignored)) return (error = "string " + std::to_string(i) + " is not UTF-8"), false;
      // The entry with the empty original is the header, not a text anybody reads.
      if (table == originals) header = text.empty();
      if (table != translations || header) continue;
      for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\0', start), text.size());
        out.translations.emplace_back(text.substr(start, end - start));
        start = end + 1;
      }
    }
  }
  return true;
}

}  // namespace engine
