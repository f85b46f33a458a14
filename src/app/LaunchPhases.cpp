/*
 * Times a launch as back-to-back steps: each mark closes the span since the previous one, and the
 * line lists these spans with the total.
 */
#include "app/LaunchPhases.h"

#include <cmath>

namespace app {
namespace {

double ms_between(LaunchPhases::Clock::time_point a, LaunchPhases::Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

std::string whole_ms(double ms) { return std::to_string(std::lround(ms)) + " ms"; }

}  // namespace

void LaunchPhases::mark(std::string_view name, Clock::time_point now) {
  steps_.emplace_back(std::string(name), ms_between(last_, now));
  last_ = now;
}

std::string LaunchPhases::line() const {
  std::string s = "launch: ";
  for (const auto& [name, ms] : steps_) s += name + " " + whole_ms(ms) + ", ";
  // Measured apart from the steps, so rounded steps may differ from it by a few milliseconds.
  return s + whole_ms(ms_between(start_, last_)) + " in all";
}

}  // namespace app
