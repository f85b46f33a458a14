// Whole-number texts of one locale (ICU on the desktop, desktop/; the browser's Intl in a page, web/): the game's "n0" and "F0" formats and reading
// an "n0" text back. Immutable after construction, so one instance is safe to share
// between threads. Game code reaches it through Culture (Culture::current().n0(...)).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace services {

class NumberText {
 public:
  // Builds the formatters and reads the separator symbols of `locale`, a name the platform
  // knows ("de_DE"; Culture checks it), passed to the formatters explicitly.
  explicit NumberText(const std::string& locale);
  ~NumberText();

  // "n0": thousands grouped as the locale groups them, no decimals, the locale's minus sign.
  std::string format_n0(long long value) const;
  // "n0" for a double: rounded to a whole number, halves away from zero (2.5 -> 3, -2.5 -> -3).
  std::string format_n0(double value) const;
  // "F0": rounded to a whole number (halves away from zero), no grouping; "-0" is written "0".
  std::string format_f0(double value) const;
  // Reads an "n0" text (UTF-8) back, ignoring group separators of any culture except this
  // locale's decimal separator; nullopt for empty, non-numeric, fractional or out-of-range text.
  std::optional<long long> parse_whole_number(std::string_view text) const;

 private:
  bool is_group_separator(char32_t c) const;
  bool is_minus(char32_t c) const;

  struct Formatters;  // the platform's "n0" and "F0" formatters
  std::unique_ptr<Formatters> formatters_;
  std::vector<char32_t> decimal_separator_;  // code points of the locale's decimal symbol
  std::vector<char32_t> group_separator_;    // code points of the locale's grouping symbol
  std::vector<char32_t> minus_sign_;         // the locale's minus, bidi marks removed
};

}  // namespace services
