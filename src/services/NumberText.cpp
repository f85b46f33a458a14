/*
 * Writes whole numbers through two ICU formatters prepared once per locale, and reads such texts
 * back with a hand-written parser. Both directions use the locale's symbols: the formatters inside
 * ICU, the parser through the code point lists that the constructor fills. A formatting failure is
 * logged once per process and answered with plain digits, while unreadable text gives nullopt.
 */
#include "services/NumberText.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <unicode/dcfmtsym.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "engine/Log.h"

namespace services {
namespace {

namespace number = icu::number;

// Separators that other cultures put between digit groups; the locale's own is added too.
constexpr char32_t kForeignGroupSeparators[] = {
    U',', U'.', U'\'', U' ',
    U'\u00A0',  // no-break space
    U'\u202F',  // narrow no-break space
    U'\u2009',  // thin space
    U'\u2019',  // right single quotation mark (Swiss German)
    U'\u066C',  // Arabic thousands separator
};

// Tests the Unicode format category, which holds the invisible direction marks. Symbols and input
// both pass through this filter, so they compare equal with or without such marks.
bool is_bidi_or_format(char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_FORMAT_CHAR; }

std::vector<char32_t> code_points(const icu::UnicodeString& s) {
  std::vector<char32_t> out;
  // Steps by code point, so a surrogate pair is read as one character and not as two halves.
  for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1)) {
    auto c = static_cast<char32_t>(s.char32At(i));
    if (!is_bidi_or_format(c)) out.push_back(c);
  }
  return out;
}

bool contains(const std::vector<char32_t>& set, char32_t c) {
  return std::find(set.begin(), set.end(), c) != set.end();
}

// A broken ICU install is the only way formatting fails; say so once and keep the game going.
void log_format_fault_once(UErrorCode status) {
  // exchange returns the old value, so only one of several threads failing together writes the
  // line.
  static std::atomic<bool> logged{false};
  if (!logged.exchange(true))
    engine::log(std::string("number formatting failed (") + u_errorName(status) +
                "); writing plain digits");
}

// `status` carries on from the format call: ICU functions do nothing once it holds a failure, so
// the caller needs a single check after both steps.
std::string to_utf8(const number::FormattedNumber& formatted, UErrorCode& status) {
  icu::UnicodeString text = formatted.toString(status);
  std::string out;
  if (U_SUCCESS(status)) text.toUTF8String(out);
  return out;
}

std::string plain_digits(double value) {
  char buffer[64];
  // round takes halves away from zero, as the formatters do; "%.0f" alone would normally take them
  // to the even neighbour and write 2.5 as "2" instead of "3".
  std::snprintf(buffer, sizeof buffer, "%.0f", std::round(value));
  return buffer;
}

}  // namespace

NumberText::NumberText(const icu::Locale& locale)
    : n0_(number::NumberFormatter::withLocale(locale)
              .precision(number::Precision::integer())
              .roundingMode(UNUM_ROUND_HALFUP)
              // "n0" groups every number of four digits or more, even where the locale
              // would leave 1000 ungrouped (its minimum grouping digits).
              .grouping(UNUM_GROUPING_ON_ALIGNED)
              .sign(UNUM_SIGN_NEGATIVE)),
      f0_(number::NumberFormatter::withLocale(locale)
              .precision(number::Precision::integer())
              .roundingMode(UNUM_ROUND_HALFUP)
              .grouping(UNUM_GROUPING_OFF)
              .sign(UNUM_SIGN_NEGATIVE)) {
  // The formatters above report their errors only when used, so this status covers just the
  // symbols. On failure the group and minus lists stay empty, and parsing relies on the fixed
  // separators and the two built-in minus signs.
  UErrorCode status = U_ZERO_ERROR;
  icu::DecimalFormatSymbols symbols(locale, status);
  if (U_FAILURE(status)) {
    engine::log(std::string("number symbols of ") + locale.getName() + " are missing (" +
                u_errorName(status) + "); reading numbers with '.' as decimal separator");
    decimal_separator_ = {U'.'};
    return;
  }
  decimal_separator_ = code_points(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
  group_separator_ = code_points(symbols.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol));
  minus_sign_ = code_points(symbols.getSymbol(icu::DecimalFormatSymbols::kMinusSignSymbol));
}

// Integers have their own overload because a double cannot hold every value above 2^53 exactly.
std::string NumberText::format_n0(long long value) const {
  UErrorCode status = U_ZERO_ERROR;
  std::string out = to_utf8(n0_.formatInt(static_cast<int64_t>(value), status), status);
  if (U_FAILURE(status)) {
    log_format_fault_once(status);
    return std::to_string(value);
  }
  return out;
}

std::string NumberText::format_n0(double value) const {
  UErrorCode status = U_ZERO_ERROR;
  std::string out = to_utf8(n0_.formatDouble(value, status), status);
  if (U_FAILURE(status)) {
    log_format_fault_once(status);
    return plain_digits(value);
  }
  return out;
}

std::string NumberText::format_f0(double value) const {
  UErrorCode status = U_ZERO_ERROR;
  std::string out = to_utf8(f0_.formatDouble(value, status), status);
  if (U_FAILURE(status)) {
    log_format_fault_once(status);
    return plain_digits(value);
  }
  return out;
}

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
  // U8_NEXT is used with 32-bit indexes, so a longer text could not be addressed.
  if (text.size() > static_cast<size_t>(INT32_MAX)) return std::nullopt;

  // Decode, dropping the bidi marks some locales put around the minus sign.
  std::vector<char32_t> chars;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    // U8_NEXT gives a negative value for malformed UTF-8, and one bad byte rejects the whole text.
    if (c < 0) return std::nullopt;
    if (!is_bidi_or_format(static_cast<char32_t>(c))) chars.push_back(static_cast<char32_t>(c));
  }

  // Outer white space is trimmed before the sign is read, and not again after it: " -5 " is -5,
  // but "- 5" is refused.
  size_t begin = 0;
  size_t end = chars.size();
  while (begin < end && u_isUWhiteSpace(static_cast<UChar32>(chars[begin]))) ++begin;
  while (end > begin && u_isUWhiteSpace(static_cast<UChar32>(chars[end - 1]))) --end;

  bool negative = false;
  if (begin < end && is_minus(chars[begin])) {
    negative = true;
    ++begin;
  } else if (begin < end && chars[begin] == U'+') {
    ++begin;
  }

  // The negative range reaches one further, so the magnitude may be 9223372036854775808 with a
  // minus sign and one less without.
  const unsigned long long limit =
      negative ? static_cast<unsigned long long>(LLONG_MAX) + 1 : static_cast<unsigned long long>(LLONG_MAX);
  unsigned long long magnitude = 0;
  bool seen_digit = false;
  bool after_separator = false;
  for (size_t i = begin; i < end; ++i) {
    const auto c = static_cast<UChar32>(chars[i]);
    if (u_charType(c) == U_DECIMAL_DIGIT_NUMBER) {
      // Decimal digits of any script count, so Arabic-Indic three adds 3 just as "3" does.
      const auto digit = static_cast<unsigned long long>(u_charDigitValue(c));
      // Tests before multiplying, so the sum cannot wrap. With limit 9223372036854775807 and
      // magnitude 922337203685477580, digit 7 gives a bound of 922337203685477580 and passes;
      // digit 8 gives 922337203685477579 and is refused.
      if (magnitude > (limit - digit) / 10) return std::nullopt;
      magnitude = magnitude * 10 + digit;
      seen_digit = true;
      after_separator = false;
    } else if (seen_digit && !after_separator && is_group_separator(chars[i])) {
      // Group widths are not checked: where the comma is no decimal separator, "12,34" reads as
      // 1234. The flag makes a second separator in a row, as in "1,,000", end in the refusal
      // below.
      after_separator = true;
    } else {
      return std::nullopt;
    }
  }
  // A trailing separator ("1,") or no digits at all is not a number.
  if (!seen_digit || after_separator) return std::nullopt;
  // LLONG_MIN is returned by name because its magnitude does not fit a positive long long and
  // could not be negated there.
  if (negative) return magnitude == limit ? LLONG_MIN : -static_cast<long long>(magnitude);
  return static_cast<long long>(magnitude);
}

}  // namespace services
