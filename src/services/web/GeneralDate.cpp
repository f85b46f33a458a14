// The culture's general date form on the browser's Intl: short date, medium time.
#include "services/DateText.h"

#include <cmath>

#include "services/web/IntlText.h"

namespace services {
namespace {

EM_JS(char*, intl_general_date, (const char* locale, double ms), {
  const tag = UTF8ToString(locale).replace(/_/g, "-");
  return stringToNewUTF8(new Intl.DateTimeFormat(tag, {dateStyle : "short", timeStyle : "medium"}).format(new Date(ms)));
});

}  // namespace

std::string to_general(std::string_view locale, TimePoint when) {
  const double ms =
      std::floor(std::chrono::duration<double, std::milli>(when.time_since_epoch()).count() / 1000.0) * 1000.0;
  const std::string name(locale);
  return take_js_text(intl_general_date(name.c_str(), ms));
}

// Only the desktop's older saves hold this form; a page's store never did, and Intl reads no dates.
std::optional<TimePoint> from_general(std::string_view, std::string_view) { return std::nullopt; }

}  // namespace services
