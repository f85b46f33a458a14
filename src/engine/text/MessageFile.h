// A compiled gettext catalogue (.mo, the format msgfmt writes; the GNU gettext manual's "The
// Format of GNU MO Files"), read whole and checked before it is trusted: the magic number in
// either byte order, the two string tables inside the file, the originals in the sorted order
// the lookup relies on, every text valid UTF-8, and the header's "Plural-Forms" rule. The game
// reads its texts through this alone, on the desktop and in the web page.
//
// Keys are the English text, or "context\x04text" for a message with a context; a message with
// plural forms is found by its singular and holds its forms one after another, "\0" between.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/PluralRule.h"

namespace engine {

class MessageCatalogue {
 public:
  // The catalogue at `path`; nullopt with `error` set ("no such file", "not a catalogue",
  // "string 12 lies outside the file", "Plural-Forms: ...") when it is missing or damaged.
  static std::optional<MessageCatalogue> read(const std::filesystem::path& path, std::string& error);
  // The same for a catalogue's bytes.
  static std::optional<MessageCatalogue> parse(std::string bytes, std::string& error);

  // The translation of `key`; nullopt when the catalogue has none (or an empty one).
  std::optional<std::string_view> find(std::string_view key) const;
  // The form for `n` of the message with plural forms whose singular is `key`, chosen by the
  // catalogue's rule; nullopt when it has none, or lacks the form the rule names.
  std::optional<std::string_view> find_plural(std::string_view key, unsigned long n) const;

  // Every translated text, plural forms one by one; the header left out.
  std::vector<std::string_view> translations() const;
  // Entries, the header included.
  size_t size() const { return entries_.size(); }
  const PluralRule& plural_rule() const { return rule_; }

 private:
  struct Span {
    uint32_t offset = 0, length = 0;
  };
  struct Entry {
    Span key;          // the original up to its first "\0" (a plural's singular)
    Span translation;  // the whole translation, plural forms with "\0" between
  };
  std::string_view text(Span s) const { return std::string_view(bytes_).substr(s.offset, s.length); }
  const Entry* entry(std::string_view key) const;

  std::string bytes_;
  std::vector<Entry> entries_;  // sorted by key, as the file's table is
  PluralRule rule_;
};

// The code points of a UTF-8 text; false when it is not valid UTF-8.
bool decode_utf8(std::string_view text, std::vector<char32_t>& out);

}  // namespace engine
