/*
 * Maps locale names to ICU number and date formatting and holds the one culture the whole process
 * uses. A name is stripped, checked against ICU's languages and countries, and replaced by en_US
 * when it fails. set_current() and current() share a list of cultures behind a mutex and an atomic
 * pointer into it, which readers normally load without locking. Number calls go to NumberText and
 * dates to an ICU formatter made on first use, while the invariant form uses std::chrono alone and
 * so does not vary with the locale.
 */
#include "services/Culture.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

#include "engine/Log.h"
#include "services/NumberText.h"

namespace services {
namespace {

constexpr const char* kFallbackName = "en_US";

// "de_DE.UTF-8@euro" -> "de_DE": the codeset and modifier say nothing about number texts.
std::string strip_codeset_and_modifier(std::string_view name) {
  return std::string(name.substr(0, name.find_first_of(".@")));
}

// Written out because std::isalpha depends on the C locale and is undefined for negative char
// values.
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
  // A name with no region, such as "de", is accepted.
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
    // "de-DE" becomes "de_DE". A space or a non-ASCII byte rejects the name before ICU parses it.
    if (c == '-') c = '_';
    else if (!is_ascii_alpha(c) && !is_ascii_digit(c) && c != '_') return std::nullopt;
  }
  // ICU normalises the case, so "DE_de" yields language "de" and country "DE" and the
  // case-sensitive lookups below still match.
  icu::Locale locale(name.c_str());
  if (locale.isBogus()) return std::nullopt;
  std::string_view language(locale.getLanguage());
  if (language.size() < 2 || language.size() > 3 || !std::all_of(language.begin(), language.end(), is_ascii_alpha))
    return std::nullopt;
  if (!known_languages().contains(std::string(language))) return std::nullopt;
  if (!is_known_region(locale.getCountry())) return std::nullopt;
  return locale;
}

struct CurrentCulture {
  std::mutex mutex;
  // Every culture ever made current stays alive, so references from current() never dangle.
  std::vector<std::unique_ptr<Culture>> all;
  // Points at an element of `all`; null until a culture is first set or asked for. It is changed
  // only under the mutex.
  std::atomic<const Culture*> current{nullptr};
};

CurrentCulture& current_state() {
  static CurrentCulture state;
  return state;
}

// UDate is a double counting milliseconds since 1970.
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
  // ICU's normalised spelling, not the caller's: "de-DE" and "de_DE.UTF-8" both become "de_DE".
  // The duplicate search in set_current() depends on this.
  name_ = locale->getName();
  numbers_ = std::make_unique<NumberText>(*locale);
}

// Defined here because the header only forward-declares NumberText and icu::DateFormat, and
// unique_ptr needs the complete types to delete them.
Culture::~Culture() = default;

void Culture::set_current(std::string name) {
  // Built before the lock is taken, so other threads don't wait for ICU. It is discarded when the
  // list already has a culture of that name.
  auto culture = std::make_unique<Culture>(name);
  auto& state = current_state();
  std::lock_guard lock(state.mutex);
  // Reusing the entry keeps the list from growing when the game switches back and forth between
  // the same cultures.
  auto same = std::find_if(state.all.begin(), state.all.end(),
                           [&](const auto& c) { return c->name() == culture->name(); });
  if (same == state.all.end()) {
    state.all.push_back(std::move(culture));
    same = state.all.end() - 1;
  }
  // Pairs with the acquire load in current(): a thread that sees the pointer also sees the
  // finished object.
  state.current.store(same->get(), std::memory_order_release);
}

const Culture& Culture::current() {
  auto& state = current_state();
  if (const Culture* c = state.current.load(std::memory_order_acquire)) return *c;
  {
    std::lock_guard lock(state.mutex);
    // Checked again because another thread may have set a culture while this one waited for the
    // lock. A relaxed load will do, as the mutex already orders the writes.
    if (!state.current.load(std::memory_order_relaxed)) {
      state.all.push_back(std::make_unique<Culture>(kFallbackName));
      state.current.store(state.all.back().get(), std::memory_order_release);
    }
  }
  return *state.current.load(std::memory_order_acquire);
}

std::string Culture::resolve(std::optional<std::string> flag) {
  auto usable = [](std::string_view value) -> std::optional<std::string> {
    std::string name = strip_codeset_and_modifier(value);
    // Tested after stripping, so "C.UTF-8" counts as unset too.
    if (name.empty() || name == "C" || name == "POSIX") return std::nullopt;
    return name;
  };
  // An unusable flag falls through to the environment and does not go straight to en_US.
  if (flag) {
    if (auto name = usable(*flag)) return *name;
  }
  // The first usable value wins: LC_ALL=C with LANG=de_DE.UTF-8 gives "de_DE". Whether ICU knows
  // the name is checked later, by the constructor.
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    if (const char* value = std::getenv(variable)) {
      if (auto name = usable(value)) return *name;
    }
  }
  return kFallbackName;
}

std::string Culture::format_n0(long long value) const { return numbers_->format_n0(value); }
std::string Culture::format_n0(double value) const { return numbers_->format_n0(value); }
std::string Culture::format_f0(double value) const { return numbers_->format_f0(value); }

std::optional<long long> Culture::parse_whole_number(std::string_view text) const {
  return numbers_->parse_whole_number(text);
}

std::string Culture::format_date_time(TimePoint when, std::string_view time_zone) const {
  // Held to the end, because each call sets its own time zone on the shared formatter before
  // formatting with it.
  std::lock_guard lock(date_mutex_);
  // Made at the first date: most runs write none, and ICU's calendar data takes a millisecond.
  if (!date_format_tried_) {
    // Set before the attempt, so a failure is neither retried nor logged again for this culture.
    date_format_tried_ = true;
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
  // For an ID it doesn't know, ICU returns its "unknown" zone, which behaves like UTC, and not
  // null. The flag is static, so one message covers all cultures.
  if (!time_zone.empty() && *zone == icu::TimeZone::getUnknown()) {
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true))
      engine::log("unknown time zone \"" + std::string(time_zone) + "\"; writing dates in UTC");
  }
  // The formatter takes ownership of `zone` and deletes the one it had; don't delete it here.
  date_format_->adoptTimeZone(zone);
  icu::UnicodeString text;
  date_format_->format(to_udate(when), text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::string Culture::to_invariant(TimePoint when) {
  using namespace std::chrono;
  // floor, not a cast: half a second before 1970 must give 1969-12-31T23:59:59Z, while a cast
  // rounds toward zero and would give 1970-01-01T00:00:00Z.
  const auto second = floor<seconds>(when);
  const auto day = floor<days>(second);
  const year_month_day date{day};
  const hh_mm_ss time{second - day};
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return buffer;
}

std::optional<Culture::TimePoint> Culture::from_invariant(std::string_view text) {
  using namespace std::chrono;
  // Exactly "YYYY-MM-DDTHH:MM:SSZ".
  constexpr std::string_view shape = "dddd-dd-ddTdd:dd:ddZ";
  if (text.size() != shape.size()) return std::nullopt;
  for (size_t i = 0; i < shape.size(); ++i) {
    // A 'd' in the shape stands for one digit; other characters must match exactly.
    if (shape[i] == 'd' ? !is_ascii_digit(text[i]) : text[i] != shape[i]) return std::nullopt;
  }
  // Needs no checks of its own, since the loop above proved that these positions hold digits.
  auto field = [&](size_t at, size_t width) {
    int value = 0;
    for (size_t i = at; i < at + width; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  const year_month_day date{year{field(0, 4)}, month{static_cast<unsigned>(field(5, 2))},
                            day{static_cast<unsigned>(field(8, 2))}};
  const int hour = field(11, 2);
  const int minute = field(14, 2);
  const int second = field(17, 2);
  // date.ok() knows month lengths and leap years, so 2025-02-29 is refused. A leap second written
  // as :60 is refused as well.
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  const sys_seconds at = sys_days{date} + hours{hour} + minutes{minute} + seconds{second};
  // Compared in whole seconds before the conversion, which could overflow. With a nanosecond clock
  // a TimePoint ends in the year 2262, so a well-formed date in 9999 gives nullopt.
  if (at < ceil<seconds>(TimePoint::min()) || at > floor<seconds>(TimePoint::max())) return std::nullopt;
  return time_point_cast<TimePoint::duration>(at);
}

}  // namespace services
