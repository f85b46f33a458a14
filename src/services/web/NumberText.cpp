// Whole-number texts on the browser's Intl.NumberFormat.
#include "services/NumberText.h"

#include <cstdio>

#include "services/host/CharClasses.h"
#include "services/web/IntlText.h"

namespace services {
namespace {

EM_JS(char*, intl_whole_number, (const char* locale, const char* value, int grouped), {
  const tag = UTF8ToString(locale).replace(/_/g, "-");
  const options = {maximumFractionDigits : 0, roundingMode : "halfExpand", signDisplay : "negative",
                   useGrouping : grouped ? "always" : false};
  return stringToNewUTF8(new Intl.NumberFormat(tag, options).format(UTF8ToString(value)));
});

// The decimal, group and minus symbols, one a line, read from a number that shows all three.
EM_JS(char*, intl_number_symbols, (const char* locale), {
  const parts = new Intl.NumberFormat(UTF8ToString(locale).replace(/_/g, "-")).formatToParts(-12345.5);
  const find = function(type) {
    const part = parts.find(function(p) { return p.type == type; });
    return part ? part.value : "";
  };
  return stringToNewUTF8([ find("decimal"), find("group"), find("minusSign") ].join("\n"));
});

std::vector<char32_t> code_points_of(const std::string& utf8) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t c = extra ? lead & (0x3F >> extra) : lead;
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
    i += static_cast<size_t>(extra) + 1;
    if (!is_format_char(c)) out.push_back(c);
  }
  return out;
}

// The number's text in `style` ("n0" grouped, else ungrouped), rounded half away from zero,
// never "-0". The value goes over as its decimal text so a long long keeps every digit.
std::string format(const std::string& locale, const std::string& value, bool grouped) {
  return take_js_text(intl_whole_number(locale.c_str(), value.c_str(), grouped ? 1 : 0));
}

std::string decimal_text(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

}  // namespace

struct NumberText::Formatters {
  std::string locale;
};

NumberText::~NumberText() = default;

NumberText::NumberText(const std::string& locale) : formatters_(new Formatters{locale}) {
  const std::string symbols = take_js_text(intl_number_symbols(locale.c_str()));
  const size_t first = symbols.find('\n'), second = symbols.find('\n', first + 1);
  decimal_separator_ = code_points_of(symbols.substr(0, first));
  group_separator_ = code_points_of(symbols.substr(first + 1, second - first - 1));
  minus_sign_ = code_points_of(symbols.substr(second + 1));
  if (decimal_separator_.empty()) decimal_separator_ = {U'.'};
}

std::string NumberText::format_n0(long long value) const { return format(formatters_->locale, std::to_string(value), true); }
std::string NumberText::format_n0(double value) const { return format(formatters_->locale, decimal_text(value), true); }
std::string NumberText::format_f0(double value) const { return format(formatters_->locale, decimal_text(value), false); }

}  // namespace services
