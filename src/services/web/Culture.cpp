// The culture's locale data on the browser's Intl (a page builds no ICU).
#include "services/Culture.h"

#include <algorithm>

#include "engine/Log.h"
#include "services/NumberText.h"
#include "services/host/CultureNames.h"
#include "services/web/IntlText.h"

namespace services {

struct Culture::Dates {};

namespace {

EM_JS(char*, intl_known_locale, (const char* raw), {
  const name = UTF8ToString(raw);
  try {
    const tag = Intl.getCanonicalLocales(name.replace(/_/g, "-"))[0];
    const language = new Intl.Locale(tag).language;
    if (Intl.NumberFormat.supportedLocalesOf(language).length == 0) return 0;
    return stringToNewUTF8(tag.replace(/-/g, "_"));
  } catch (e) {
    return 0;
  }
});

EM_JS(char*, intl_date_time, (const char* locale, double ms, const char* time_zone), {
  const tag = UTF8ToString(locale).replace(/_/g, "-");
  const zone = UTF8ToString(time_zone);
  const options = {dateStyle : "medium", timeStyle : "medium"};
  if (zone) options.timeZone = zone;
  var format;
  try {
    format = new Intl.DateTimeFormat(tag, options);
  } catch (e) {
    if (!Module.marvaneZoneLogged) console.warn('unknown time zone "' + zone + '"; writing dates in UTC');
    Module.marvaneZoneLogged = true;
    options.timeZone = "UTC";
    format = new Intl.DateTimeFormat(tag, options);
  }
  return stringToNewUTF8(format.format(new Date(ms)));
});

// The game's name ("de_DE") of a culture the browser knows, or empty: malformed names and
// languages the browser has no data for are refused, as ICU's names are on the desktop.
std::string known_locale(std::string_view raw) {
  const std::string name = strip_codeset_and_modifier(raw);
  const auto allowed = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  };
  if (name.empty() || !std::all_of(name.begin(), name.end(), allowed)) return {};
  return take_js_text(intl_known_locale(name.c_str()));
}

}  // namespace

Culture::Culture(std::string_view name) {
  name_ = known_locale(name);
  if (name_.empty()) {
    engine::log("unknown culture \"" + std::string(name) + "\"; using " + kFallbackName);
    name_ = kFallbackName;
  }
  numbers_ = std::make_unique<NumberText>(name_);
}

Culture::~Culture() = default;

std::string Culture::format_date_time(TimePoint when, std::string_view time_zone) const {
  using namespace std::chrono;
  const double ms = static_cast<double>(duration_cast<milliseconds>(when.time_since_epoch()).count());
  const std::string zone(time_zone);
  return take_js_text(intl_date_time(name_.c_str(), ms, zone.c_str()));
}

}  // namespace services
