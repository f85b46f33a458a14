/*
 * Holds the process-wide current culture, passes number formatting and parsing to the platform's
 * NumberText, and converts time points to and from a fixed UTC text. set_current publishes a
 * culture through an atomic pointer, so current() takes the lock only while none has been set. The
 * mutex guards the list that owns the cultures. The invariant text functions use no culture, so
 * their result is the same under every locale.
 */
#include "services/Culture.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/Log.h"
#include "services/NumberText.h"
#include "services/host/CultureNames.h"

namespace services {
namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

struct CurrentCulture {
  std::mutex mutex;
  // Every culture ever made current stays alive, so references from current() never dangle.
  std::vector<std::unique_ptr<Culture>> all;
  // Points to a culture owned by `all`. Growth of the vector moves the unique_ptrs, not the
  // cultures, so the address holds.
  std::atomic<const Culture*> current{nullptr};
};

CurrentCulture& current_state() {
  static CurrentCulture state;
  return state;
}

}  // namespace

void Culture::set_current(std::string name) {
  // Built first because the final name is known only after construction: an unknown name becomes
  // en_US. The comparison below therefore lets all such names share one entry.
  auto culture = std::make_unique<Culture>(name);
  auto& state = current_state();
  std::lock_guard lock(state.mutex);
  auto same = std::find_if(state.all.begin(), state.all.end(),
                           [&](const auto& c) { return c->name() == culture->name(); });
  if (same == state.all.end()) {
    state.all.push_back(std::move(culture));
    same = state.all.end() - 1;
  }
  state.current.store(same->get(), std::memory_order_release);
}

const Culture& Culture::current() {
  auto& state = current_state();
  // The acquire load pairs with the release stores, so a reader sees a fully built culture.
  if (const Culture* c = state.current.load(std::memory_order_acquire)) return *c;
  {
    std::lock_guard lock(state.mutex);
    // Checked again under the lock: another thread may have set a culture meanwhile, and the
    // fallback must not replace it.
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
    if (name.empty() || name == "C" || name == "POSIX") return std::nullopt;
    return name;
  };
  if (flag) {
    if (auto name = usable(*flag)) return *name;
  }
  // An unusable value passes the turn on: LC_ALL=C with LANG=de_DE.UTF-8 gives de_DE.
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

std::string Culture::to_invariant(TimePoint when) {
  using namespace std::chrono;
  // floor also rounds toward the past before 1970: half a second before the epoch gives 23:59:59
  // on 1969-12-31.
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
    if (shape[i] == 'd' ? !is_ascii_digit(text[i]) : text[i] != shape[i]) return std::nullopt;
  }
  // Needs no digit check of its own, since the shape loop has already vouched for each position.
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
  // ok() refuses dates such as 2026-02-29; a leap second (":60") is refused too.
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  const sys_seconds at = sys_days{date} + hours{hour} + minutes{minute} + seconds{second};
  // Four digits can name years the clock cannot hold; a 64-bit nanosecond clock ends in 2262. The
  // limits are rounded inward so the conversion below cannot overflow.
  if (at < ceil<seconds>(TimePoint::min()) || at > floor<seconds>(TimePoint::max())) return std::nullopt;
  return time_point_cast<TimePoint::duration>(at);
}

}  // namespace services
