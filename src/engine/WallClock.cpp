#include "engine/WallClock.h"

#include <cmath>
#include <mutex>
#include <utility>

namespace engine {
namespace {

// now() may be read from helper threads (the log), so the source and offset sit under a lock.
std::mutex g_mutex;
WallClock::Source g_source;
WallClock::Duration g_offset{0};

}  // namespace

WallClock::TimePoint WallClock::now() {
  std::lock_guard lock(g_mutex);
  TimePoint base = g_source ? g_source() : std::chrono::system_clock::now();
  return base + g_offset;
}

void WallClock::set_offset(Duration offset) {
  std::lock_guard lock(g_mutex);
  g_offset = offset;
}

WallClock::Duration WallClock::offset() {
  std::lock_guard lock(g_mutex);
  return g_offset;
}

void WallClock::set_source(Source source) {
  std::lock_guard lock(g_mutex);
  g_source = std::move(source);
}

WallClock::Duration WallClock::hours(double hours) {
  auto micros = std::chrono::microseconds(static_cast<long long>(std::llround(hours * 3600.0 * 1e6)));
  return std::chrono::duration_cast<Duration>(micros);
}

}  // namespace engine
