/*
 * Writes whole numbers in a culture's style and gathers the symbols needed to read them back. The
 * constructor builds one grouping and one non-grouping ICU formatter, then stores the decimal,
 * group and minus symbols as code points without invisible format characters. The format methods
 * treat failure alike: the fault is logged once and plain digits are returned. The character tests
 * at the end serve the reading side, and is_format_char also filters the symbols.
 */
#include "services/NumberText.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "engine/Log.h"
#include "services/host/CharClasses.h"

namespace services {
namespace {

namespace number = icu::number;

// Steps by code point, so a surrogate pair counts as one character. A minus stored as U+200E
// followed by '-' comes out as '-' alone.
std::vector<char32_t> code_points(const icu::UnicodeString& s) {
  std::vector<char32_t> out;
  for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1)) {
    auto c = static_cast<char32_t>(s.char32At(i));
    if (!is_format_char(c)) out.push_back(c);
  }
  return out;
}

// A broken ICU install is the only way formatting fails; say so once and keep the game going.
void log_format_fault_once(UErrorCode status) {
  static std::atomic<bool> logged{false};
  // exchange lets only the first caller log, across threads and cultures.
  if (!logged.exchange(true))
    engine::log(std::string("number formatting failed (") + u_errorName(status) +
                "); writing plain digits");
}

std::string to_utf8(const number::FormattedNumber& formatted, UErrorCode& status) {
  icu::UnicodeString text = formatted.toString(status);
  std::string out;
  if (U_SUCCESS(status)) text.toUTF8String(out);
  return out;
}

std::string plain_digits(double value) {
  char buffer[64];
  // round comes first because %.0f alone would take an exact half to the even neighbour: 2.5 gives
  // 3 here, not 2.
  std::snprintf(buffer, sizeof buffer, "%.0f", std::round(value));
  return buffer;
}

}  // namespace

struct NumberText::Formatters {
  icu::number::LocalizedNumberFormatter n0;
  icu::number::LocalizedNumberFormatter f0;
};

NumberText::~NumberText() = default;

NumberText::NumberText(const std::string& name) {
  const icu::Locale locale(name.c_str());
  // Halves round away from zero (2.5 to 3, -2.5 to -3), and the sign setting drops the minus from
  // a negative zero, so -0.4 reads 0.
  formatters_.reset(new Formatters{number::NumberFormatter::withLocale(locale)
              .precision(number::Precision::integer())
              .roundingMode(UNUM_ROUND_HALFUP)
              // "n0" groups every number of four digits or more, even where the locale
              // would leave 1000 ungrouped (its minimum grouping digits).
              .grouping(UNUM_GROUPING_ON_ALIGNED)
              .sign(UNUM_SIGN_NEGATIVE),
      number::NumberFormatter::withLocale(locale)
              .precision(number::Precision::integer())
              .roundingMode(UNUM_ROUND_HALFUP)
              .grouping(UNUM_GROUPING_OFF)
              .sign(UNUM_SIGN_NEGATIVE)});
  UErrorCode status = U_ZERO_ERROR;
  icu::DecimalFormatSymbols symbols(locale, status);
  if (U_FAILURE(status)) {
    engine::log(std::string("number symbols of ") + locale.getName() + " are missing (" +
                u_errorName(status) + "); reading numbers with '.' as decimal separator");
    // The formatters above are already built, so writing goes on as usual; the group and minus
    // symbols are not filled in on this path.
    decimal_separator_ = {U'.'};
    return;
  }
  decimal_separator_ = code_points(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
  group_separator_ = code_points(symbols.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol));
  minus_sign_ = code_points(symbols.getSymbol(icu::DecimalFormatSymbols::kMinusSignSymbol));
}

// Kept apart from the double overload so large values stay exact: 9007199254740993 has no double
// of its own.
std::string NumberText::format_n0(long long value) const {
  UErrorCode status = U_ZERO_ERROR;
  std::string out = to_utf8(formatters_->n0.formatInt(static_cast<int64_t>(value), status), status);
  if (U_FAILURE(status)) {
    log_format_fault_once(status);
    return std::to_string(value);
  }
  return out;
}

std::string NumberText::format_n0(double value) const {
  UErrorCode status = U_ZERO_ERROR;
  std::string out = to_utf8(formatters_->n0.formatDouble(value, status), status);
  if (U_FAILURE(status)) {
    log_format_fault_once(status);
    return plain_digits(value);
  }
  return out;
}

std::string NumberText::format_f0(double value) const {
  UErrorCode status = U_ZERO_ERROR;
  std::string out = to_utf8(formatters_->f0.formatDouble(value, status), status);
  if (U_FAILURE(status)) {
    log_format_fault_once(status);
    return plain_digits(value);
  }
  return out;
}

bool is_format_char(char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_FORMAT_CHAR; }
// Takes in the no-break spaces U+00A0 and U+202F, which some cultures put between digit groups.
bool is_white_space(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }
int decimal_digit(char32_t c) {
  const auto u = static_cast<UChar32>(c);
  return u_charType(u) == U_DECIMAL_DIGIT_NUMBER ? u_charDigitValue(u) : -1;
}

}  // namespace services
