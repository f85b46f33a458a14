#include "services/NumberText.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "services/host/CharClasses.h"

namespace services {
namespace {

// Separators that other cultures put between digit groups; the locale's own is added too.
constexpr char32_t kForeignGroupSeparators[] = {
    U',', U'.', U'\'', U' ',
    U'\u00A0',  // no-break space
    U'\u202F',  // narrow no-break space
    U'\u2009',  // thin space
    U'\u2019',  // right single quotation mark (Swiss German)
    U'\u066C',  // Arabic thousands separator
};

bool contains(const std::vector<char32_t>& set, char32_t c) {
  return std::find(set.begin(), set.end(), c) != set.end();
}

// The code point of well-formed UTF-8 at `i` (advanced past it); nullopt for a malformed,
// overlong or surrogate sequence.
std::optional<char32_t> next_code_point(std::string_view s, size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i++]);
  if (lead < 0x80) return lead;
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
  if (extra < 0 || lead > 0xF4 || i + static_cast<size_t>(extra) > s.size()) return std::nullopt;
  char32_t c = lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    const auto next = static_cast<unsigned char>(s[i++]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return c;
}

}  // namespace

bool NumberText::is_group_separator(char32_t c) const {
  // The locale's decimal separator never counts: in de_DE "1,5" is not fifteen.
  if (contains(decimal_separator_, c)) return false;
  return contains(group_separator_, c) ||
         std::find(std::begin(kForeignGroupSeparators), std::end(kForeignGroupSeparators), c) !=
             std::end(kForeignGroupSeparators);
}

// The locale's sign counts only when it is a single code point once format characters are removed;
// a longer symbol is never matched.
bool NumberText::is_minus(char32_t c) const {
  return c == U'-' || c == U'\u2212' || (minus_sign_.size() == 1 && minus_sign_[0] == c);
}

std::optional<long long> NumberText::parse_whole_number(std::string_view text) const {
  if (text.size() > static_cast<size_t>(INT32_MAX)) return std::nullopt;

  // Decode, dropping the bidi marks some locales put around the minus sign.
  std::vector<char32_t> chars;
  for (size_t i = 0; i < text.size();) {
    const std::optional<char32_t> c = next_code_point(text, i);
    if (!c) return std::nullopt;
    if (!is_format_char(*c)) chars.push_back(*c);
  }

  size_t begin = 0;
  size_t end = chars.size();
  while (begin < end && is_white_space(chars[begin])) ++begin;
  while (end > begin && is_white_space(chars[end - 1])) --end;

  bool negative = false;
  if (begin < end && is_minus(chars[begin])) {
    negative = true;
    ++begin;
  } else if (begin < end && chars[begin] == U'+') {
    ++begin;
  }

  const unsigned long long limit =
      negative ? static_cast<unsigned long long>(LLONG_MAX) + 1 : static_cast<unsigned long long>(LLONG_MAX);
  unsigned long long magnitude = 0;
  bool seen_digit = false;
  bool after_separator = false;
  for (size_t i = begin; i < end; ++i) {
    if (const int value = decimal_digit(chars[i]); value >= 0) {
      const auto digit = static_cast<unsigned long long>(value);
      if (magnitude > (limit - digit) / 10) return std::nullopt;
      magnitude = magnitude * 10 + digit;
      seen_digit = true;
      after_separator = false;
    } else if (seen_digit && !after_separator && is_group_separator(chars[i])) {
      after_separator = true;
    } else {
      return std::nullopt;
    }
  }
  // A trailing separator ("1,") or no digits at all is not a number.
  if (!seen_digit || after_separator) return std::nullopt;
  if (negative) return magnitude == limit ? LLONG_MIN : -static_cast<long long>(magnitude);
  return static_cast<long long>(magnitude);
}

}  // namespace services
