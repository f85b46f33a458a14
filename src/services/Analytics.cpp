/*
 * Turns each event into one JSON object, appends it as a line to a file and keeps a copy in a
 * bounded queue in memory. The public functions share one state object and lock its mutex first;
 * the helpers that take that state do no locking and rely on the caller holding it. An event
 * enters the queue whether or not its line reached the file.
 */
#include "services/Analytics.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <mutex>
#include <system_error>

#include "engine/Log.h"
#include "services/Culture.h"

namespace services {
namespace {

struct AnalyticsState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  std::filesystem::path path;  // of the open file, or of the one that failed
  // Limits a run of failures to one message. A successful open() or a close() clears it; a
  // successful reopen in write_event does not.
  bool not_writing_logged = false;
  std::deque<nlohmann::ordered_json> recent;
  // Runs while the mutex is held, so it must not call back into Analytics: std::mutex is not
  // recursive.
  Analytics::Clock clock;
};

// Built on first use, so a call from another file's static initialiser finds it ready.
AnalyticsState& state() {
  static AnalyticsState s;
  return s;
}

std::string errno_text() { return std::error_code(errno, std::generic_category()).message(); }

void close_file(AnalyticsState& s) {
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

bool write_line(std::FILE* file, const std::string& line) {
  // The flush pushes the line out of stdio's buffer, so a full disk shows up here and not at a
  // later event.
  return std::fwrite(line.data(), 1, line.size(), file) == line.size() && std::fputc('\n', file) != EOF &&
         std::fflush(file) == 0;
}

// Writes the line, reopening the file once when the write fails (a removed mount, a full disk
// that has since been cleared). Logs once when the line cannot be written.
void write_event(AnalyticsState& s, const std::string& line) {
  if (!s.file) {
    if (!s.not_writing_logged)
      engine::log("analytics is not being written: no analytics file is open; events are kept in memory only");
    s.not_writing_logged = true;
    return;
  }
  if (write_line(s.file, line)) return;
  // Read before fclose, which may overwrite errno.
  std::string reason = errno_text();
  std::fclose(s.file);
  // If this fails, the handle stays null and later events take the early return above until open()
  // is called again. If only the second write fails, the handle stays open and the next event
  // tries again.
  s.file = std::fopen(s.path.c_str(), "ab");
  if (s.file && write_line(s.file, line)) return;
  // A failed second write has the fresher reason; after a failed fopen the first write's reason is
  // kept.
  if (s.file) reason = errno_text();
  if (!s.not_writing_logged)
    engine::log("analytics is not being written: " + s.path.string() + ": " + reason +
                "; events are kept in memory only");
  s.not_writing_logged = true;
}

}  // namespace

void Analytics::open(const std::filesystem::path& data_dir) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  close_file(s);
  s.path = data_dir / "analytics.jsonl";
  std::error_code ignored;  // a missing directory shows up as the fopen failure below
  std::filesystem::create_directories(data_dir, ignored);
  s.file = std::fopen(s.path.c_str(), "ab");
  if (!s.file) {
    engine::log("analytics is not being written: cannot open " + s.path.string() + ": " + errno_text());
    s.not_writing_logged = true;
    return;
  }
  s.not_writing_logged = false;
}

void Analytics::close() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  close_file(s);
  s.not_writing_logged = false;
}

bool Analytics::is_writing() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.file != nullptr;
}

void Analytics::record(std::string_view event, std::initializer_list<std::pair<std::string_view, Value>> values) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  line["time"] = Culture::to_invariant(s.clock ? s.clock() : std::chrono::system_clock::now());
  line["event"] = std::string(event);
  for (const auto& [key, value] : values) {
    assert(key != "time" && key != "event" && "analytics keys \"time\" and \"event\" are taken; rename the value");
    // The visit stores the value under its own JSON type: integer, floating-point number or
    // string.
    std::visit([&, &key = key](const auto& v) { line[std::string(key)] = v; }, value);
  }
  // Replace rather than throw on invalid UTF-8: a bad player name must not stop the game.
  write_event(s, line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  // Moved only after the text was dumped, since the move empties `line`.
  s.recent.push_back(std::move(line));
  // One event is added per call, so one removal is enough: the 257th event pushes out the first.
  if (s.recent.size() > kRecentLimit) s.recent.pop_front();
}

std::vector<nlohmann::ordered_json> Analytics::recent() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return {s.recent.begin(), s.recent.end()};
}

void Analytics::clear_recent() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.recent.clear();
}

void Analytics::set_clock(Clock clock) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.clock = std::move(clock);
}

}  // namespace services
