// The culture's locale data on ICU.
#include "services/Culture.h"

#include <algorithm>
#include <atomic>
#include <set>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

#include "engine/Log.h"
#include "services/NumberText.h"
#include "services/host/CultureNames.h"

namespace services {

// ICU date formatters are not safe to share between threads: the mutex guards the formatter.
struct Culture::Dates {
  std::mutex mutex;
  std::unique_ptr<icu::DateFormat> format;
  bool tried = false;
};

namespace {

bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Languages ICU has data for; a name whose language is not here would quietly format as root.
const std::set<std::string>& known_languages() {
  static const std::set<std::string> languages = [] {
    std::set<std::string> out;
    // The names alone ("sr_Latn_RS": language "sr"): an icu::Locale made for each of ICU's
    // hundreds of locales cost milliseconds at every start.
    for (int32_t i = 0, count = uloc_countAvailable(); i < count; ++i) {
      const std::string_view name(uloc_getAvailable(i));
      out.emplace(name.substr(0, name.find('_')));
    }
    return out;
  }();
  return languages;
}

bool is_known_region(const char* region) {
  std::string_view r(region);
  if (r.empty()) return true;
  if (r.size() == 3) return std::all_of(r.begin(), r.end(), is_ascii_digit);  // UN M.49, e.g. es_419
  for (const char* const* c = icu::Locale::getISOCountries(); *c; ++c)
    if (r == *c) return true;
  return false;
}

// The ICU locale for a culture name, or nullopt when the name is malformed or unknown to ICU.
std::optional<icu::Locale> known_locale(std::string_view raw) {
  std::string name = strip_codeset_and_modifier(raw);
  if (name.empty()) return std::nullopt;
  for (char& c : name) {
    if (c == '-') c = '_';
    else if (!is_ascii_alpha(c) && !is_ascii_digit(c) && c != '_') return std::nullopt;
  }
  icu::Locale locale(name.c_str());
  if (locale.isBogus()) return std::nullopt;
  std::string_view language(locale.getLanguage());
  if (language.size() < 2 || language.size() > 3 || !std::all_of(language.begin(), language.end(), is_ascii_alpha))
    return std::nullopt;
  if (!known_languages().contains(std::string(language))) return std::nullopt;
  if (!is_known_region(locale.getCountry())) return std::nullopt;
  return locale;
}

UDate to_udate(Culture::TimePoint when) {
  using namespace std::chrono;
  return static_cast<UDate>(duration_cast<milliseconds>(when.time_since_epoch()).count());
}

}  // namespace

Culture::Culture(std::string_view name) {
  std::optional<icu::Locale> locale = known_locale(name);
  if (!locale) {
    engine::log("unknown culture \"" + std::string(name) + "\"; using " + kFallbackName);
    locale = icu::Locale(kFallbackName);
  }
  name_ = locale->getName();
  numbers_ = std::make_unique<NumberText>(name_);
  dates_ = std::make_unique<Dates>();
}

Culture::~Culture() = default;

std::string Culture::format_date_time(TimePoint when, std::string_view time_zone) const {
  std::lock_guard lock(dates_->mutex);
  // Made at the first date: most runs write none, and ICU's calendar data takes a millisecond.
  std::unique_ptr<icu::DateFormat>& date_format_ = dates_->format;
  if (!dates_->tried) {
    dates_->tried = true;
    date_format_.reset(icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kMedium,
                                                               icu::Locale(name_.c_str())));
    if (!date_format_)
      engine::log("no date format for culture " + name_ + "; dates are written in ISO-8601 UTC");
  }
  if (!date_format_) return to_invariant(when);
  icu::TimeZone* zone = time_zone.empty()
                            ? icu::TimeZone::createDefault()
                            : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(
                                  icu::StringPiece(time_zone.data(), static_cast<int32_t>(time_zone.size()))));
  if (!time_zone.empty() && *zone == icu::TimeZone::getUnknown()) {
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true))
      engine::log("unknown time zone \"" + std::string(time_zone) + "\"; writing dates in UTC");
  }
  date_format_->adoptTimeZone(zone);
  icu::UnicodeString text;
  date_format_->format(to_udate(when), text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace services
