// How long each step of a launch took, up to the first frame: one log line, so a slow start
// shows where its time went ("launch: store 1 ms, sounds 21 ms, ..., 206 ms in all").
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

class LaunchPhases {
 public:
  using Clock = std::chrono::steady_clock;

  explicit LaunchPhases(Clock::time_point start = Clock::now()) : start_(start), last_(start) {}
  // Ends the step running since the last mark (or the start) and names it.
  void mark(std::string_view name, Clock::time_point now = Clock::now());
  // "launch: <step> N ms, ..., N ms in all", whole milliseconds.
  std::string line() const;

 private:
  Clock::time_point start_, last_;
  std::vector<std::pair<std::string, double>> steps_;
};

}  // namespace app
