/*
 * Turns the bytes of a compiled catalogue into a table of checked entries and answers lookups from
 * it. read() loads the bytes and hands them to parse(), which checks the header, the tables and
 * the strings, fills entries_ and then takes the plural rule from the header entry. find() and
 * find_plural() both go through entry(), a binary search that depends on the order parse()
 * enforced. Entries are offsets into bytes_, so the views handed out last only while the catalogue
 * owning those bytes stays in place.
 */
#include "engine/text/MessageFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kMagicSwapped = 0xde120495;

uint32_t swap(uint32_t v) { return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24); }

bool valid_utf8(std::string_view text) {
  std::vector<char32_t> ignored;
  return decode_utf8(text, ignored);
}

// The value of the header line "name: value" (without its line break), if the header has one.
std::optional<std::string_view> header_field(std::string_view header, std::string_view name) {
  // find() gives npos on a last line without a line break; the minimum turns that into the end of
  // the header. The value keeps whatever follows the colon, a leading space included.
  for (size_t start = 0; start < header.size();) {
    const size_t end = std::min(header.find('\n', start), header.size());
    const std::string_view line = header.substr(start, end - start);
    if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == ':')
      return line.substr(name.size() + 1);
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace

bool decode_utf8(std::string_view s, std::vector<char32_t>& out) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte tell how many bytes follow: 0xC3 >> 5 is 6, so one more. A
    // stray continuation byte such as 0x80 matches no pattern and gives -1.
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xe ? 2 : (b >> 3) == 0x1e ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) return false;
    // The mask keeps the payload bits of the first byte: 0x1f, 0x0f or 0x07 for one, two or three
    // following bytes. For C3 A9 that is 3, then (3 << 6) | 0x29 = 0xE9.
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

std::optional<MessageCatalogue> MessageCatalogue::read(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return (error = "no such file"), std::nullopt;
  return parse(std::string(std::istreambuf_iterator<char>(in), {}), error);
}

std::optional<MessageCatalogue> MessageCatalogue::parse(std::string bytes, std::string& error) {
  MessageCatalogue out;
  out.bytes_ = std::move(bytes);
  const std::string& data = out.bytes_;
  bool swapped = false;
  // Offsets are 64-bit here: in the page size_t has 32, and a damaged offset plus a length may not fit.
  auto word = [&](uint64_t at, uint32_t& v) {
    // Comparing `at` first keeps the subtraction from wrapping when the offset lies past the end.
    if (at > data.size() || data.size() - at < 4) return false;
    std::memcpy(&v, data.data() + at, 4);
    if (swapped) v = swap(v);
    return true;
  };
  uint32_t magic = 0;
  if (!word(0, magic) || (magic != kMagic && magic != kMagicSwapped)) return (error = "not a catalogue"), std::nullopt;
  // word() holds `swapped` by reference, so the magic is read as stored and the later words are
  // turned round if needed.
  swapped = magic == kMagicSwapped;
  uint32_t revision = 0, count = 0, originals = 0, translations = 0;
  if (!word(4, revision) || !word(8, count) || !word(12, originals) || !word(16, translations))
    return (error = "the header is cut short"), std::nullopt;
  if (revision >> 16 > 1) return (error = "unknown revision " + std::to_string(revision)), std::nullopt;
  // Each entry takes 16 bytes of tables, so a count the file cannot hold is damage, not a size to reserve.
  if (count > data.size() / 16) return (error = "more entries than the file holds"), std::nullopt;
  // A string of table `table`, row `i`: inside the file and followed by its "\0".
  auto string_at = [&](uint32_t table, uint32_t i, Span& span) {
    const uint64_t row = uint64_t{table} + uint64_t{i} * 8;
    return word(row, span.length) && word(row + 4, span.offset) &&
           uint64_t{span.offset} + span.length < data.size() && data[span.offset + span.length] == '\0';
  };
  out.entries_.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    Span original, translation;
    if (!string_at(originals, i, original) || !string_at(translations, i, translation))
      return (error = "string " + std::to_string(i) + " lies outside the file"), std::nullopt;
    if (!valid_utf8(out.text(original)) || !valid_utf8(out.text(translation)))
      return (error = "string " + std::to_string(i) + " is not UTF-8"), std::nullopt;
    // A plural's original is "singular\0plural"; the key stops at the first "\0". Without one,
    // find() gives npos and the minimum keeps the full length. The strict comparison below also
    // refuses two equal keys.
    Span key = original;
    key.length = static_cast<uint32_t>(std::min<size_t>(out.text(original).find('\0'), original.length));
    // The lookup halves the table, so its order is part of the format.
    if (!out.entries_.empty() && !(out.text(out.entries_.back().key) < out.text(key)))
      return (error = "string " + std::to_string(i) + " is out of order"), std::nullopt;
    out.entries_.push_back({key, translation});
  }
  // The header is the translation of the empty text.
  if (const auto header = out.find("")) {
    if (const auto forms = header_field(*header, "Plural-Forms")) {
      auto rule = PluralRule::parse(*forms, error);
      if (!rule) return (error = "Plural-Forms: " + error), std::nullopt;
      out.rule_ = std::move(*rule);
    }
  }
  // Offsets stay right when bytes_ moves with the catalogue; stored views could dangle, since a
  // short string may keep its characters inside the object.
  return out;
}

const MessageCatalogue::Entry* MessageCatalogue::entry(std::string_view key) const {
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                   [&](const Entry& e, std::string_view k) { return text(e.key) < k; });
  if (it == entries_.end() || text(it->key) != key) return nullptr;
  return &*it;
}

std::optional<std::string_view> MessageCatalogue::find(std::string_view key) const {
  const Entry* e = entry(key);
  if (!e || e->translation.length == 0) return std::nullopt;
  const std::string_view t = text(e->translation);
  return t.substr(0, t.find('\0'));
}

std::optional<std::string_view> MessageCatalogue::find_plural(std::string_view key, unsigned long n) const {
  const Entry* e = entry(key);
  if (!e || e->translation.length == 0) return std::nullopt;
  std::string_view forms = text(e->translation);
  // Each step drops one form and its "\0": with "a\0b\0c" and form 2, "a" and "b" go and "c" is
  // chosen. A rule that names a form past those the translation holds runs out of separators and
  // ends in nullopt.
  for (unsigned long form = rule_.form(n); form > 0; --form) {
    const size_t end = forms.find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    forms.remove_prefix(end + 1);
  }
  const std::string_view chosen = forms.substr(0, forms.find('\0'));
  if (chosen.empty()) return std::nullopt;
  return chosen;
}

std::vector<std::string_view> MessageCatalogue::translations() const {
  std::vector<std::string_view> out;
  for (const Entry& e : entries_) {
    if (e.key.length == 0) continue;  // the header
    const std::string_view t = text(e.translation);
    // `<=` lets an empty last form, or an empty translation, still add one empty view; start then
    // passes the size and the loop ends.
    for (size_t start = 0; start <= t.size();) {
      const size_t end = std::min(t.find('\0', start), t.size());
      out.push_back(t.substr(start, end - start));
      start = end + 1;
    }
  }
  return out;
}

}  // namespace engine
