// The wall clock that game code reads "now" from (timed rewards, the daily calendar): the
// system clock shifted by one offset for the whole run (--clock-offset), so the 24- and
// 48-hour rules can be shown end to end. Game time (engine::Time) is a different clock.
#pragma once

#include <chrono>
#include <functional>

namespace engine {

class WallClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  using Duration = std::chrono::system_clock::duration;
  using Source = std::function<TimePoint()>;

  WallClock() = delete;

  // The source's time (the system clock unless a test set one) plus the run's offset.
  static TimePoint now();
  // Shifts every later now() by `offset` (negative moves the clock back).
  static void set_offset(Duration offset);
  static Duration offset();
  // Replaces the system clock, for tests that move time by hand; an empty source restores it.
  static void set_source(Source source);

  // `hours` (fractional or negative) as a duration, to the microsecond. Callers bound the value
  // (the command line allows ten years either way).
  static Duration hours(double hours);
};

}  // namespace engine
