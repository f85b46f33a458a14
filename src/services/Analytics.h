// The analytics sink: named custom events with a few values, one JSON object per line in
// analytics.jsonl in the data directory, flushed after every event so the file is complete
// even if the game dies. The latest events are also kept in memory (for tests and when no
// file is open). All functions are thread-safe.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace services {

class Analytics {
 public:
  using Value = std::variant<long long, double, std::string>;
  using TimePoint = std::chrono::system_clock::time_point;
  using Clock = std::function<TimePoint()>;

  // How many of the latest events recent() keeps.
  static constexpr std::size_t kRecentLimit = 256;

  // Appends from now on to <data_dir>/analytics.jsonl (directory created if missing), closing
  // any file open before; on failure logs one line and keeps events in memory only.
  static void open(const std::filesystem::path& data_dir);
  // Closes the file; later events are kept in memory only.
  static void close();
  // True while events are being written to a file.
  static bool is_writing();

  // Records one event: {"time":"<UTC ISO-8601>","event":<event>,<key>:<value>...}, keys in
  // the order given. Keys "time" and "event" are taken. Invalid UTF-8 is written as U+FFFD,
  // NaN and infinities as null.
  static void record(std::string_view event,
                     std::initializer_list<std::pair<std::string_view, Value>> values = {});

  // The latest events, oldest first, at most kRecentLimit.
  static std::vector<nlohmann::ordered_json> recent();
  // Forgets the events kept in memory (the file is untouched).
  static void clear_recent();

  // Replaces the clock that stamps events ("time"); an empty function restores the system clock.
  static void set_clock(Clock clock);
};

}  // namespace services
