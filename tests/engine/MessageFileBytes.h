// Catalogue files made by a test, byte by byte as msgfmt lays them out: the header, the table of
// originals, the table of translations, then the strings, each ending in "\0".
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct MessageEntry {
  std::string original;     // "context\x04text", or "singular\0plural" for plural forms
  std::string translation;  // the forms of a plural one after another, "\0" between
};

// A header entry's translation: the lines a catalogue's header holds.
inline std::string message_header(const std::string& plural_forms) {
  return "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: " + plural_forms + "\n";
}

// The bytes of a catalogue holding `entries` (sorted here, as msgfmt sorts them), in the
// byte order of a little-endian machine or, with `big_endian`, of a big-endian one.
inline std::string message_file_bytes(std::vector<MessageEntry> entries, bool big_endian = false) {
  std::sort(entries.begin(), entries.end(),
            [](const MessageEntry& a, const MessageEntry& b) { return a.original < b.original; });
  std::string out;
  auto word = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (big_endian ? 24 - 8 * i : 8 * i)));
  };
  const auto count = static_cast<uint32_t>(entries.size());
  const uint32_t originals = 28, translations = originals + 8 * count, strings = translations + 8 * count;
  word(0x950412de);
  word(0);
  word(count);
  word(originals);
  word(translations);
  word(0);  // no hash table
  word(strings);
  std::string pool;
  std::vector<uint32_t> at;
  for (auto field : {&MessageEntry::original, &MessageEntry::translation})
    for (const MessageEntry& e : entries) {
      at.push_back(strings + static_cast<uint32_t>(pool.size()));
      pool += e.*field;
      pool.push_back('\0');
    }
  for (size_t i = 0; i < 2 * entries.size(); ++i) {
    const MessageEntry& e = entries[i % entries.size()];
    word(static_cast<uint32_t>((i < entries.size() ? e.original : e.translation).size()));
    word(at[i]);
  }
  return out + pool;
}

}  // namespace test_support
