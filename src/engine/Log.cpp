/*
 * Sends each line to an optional file and then to the attached sinks. One mutex guards the file,
 * the sink list and the id counter, and it is held while sinks run. A sink must therefore not log,
 * attach or detach, as the mutex is not recursive.
 */
#include "engine/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::pair<int, LogSink>> sinks;
  int next_id = 1;
  std::FILE* file = nullptr;
};

LogState& state() {
  static LogState s;
  return s;
}

}  // namespace

void log(std::string_view line) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (s.file) {
    std::fwrite(line.data(), 1, line.size(), s.file);
    std::fputc('\n', s.file);
    // Flushed per line so that what was logged survives a crash of the program.
    std::fflush(s.file);
  }
  for (auto& [id, sink] : s.sinks) sink(line);
}

int attach_log_sink(LogSink sink) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // Ids count up from 1 and are not reused, so an old id cannot detach a newer sink.
  int id = s.next_id++;
  s.sinks.emplace_back(id, std::move(sink));
  return id;
}

void detach_log_sink(int id) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.sinks, [id](const auto& p) { return p.first == id; });
}

bool open_log_file(const std::string& path) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // The previous file is closed first, so a failed open leaves no log file at all.
  if (s.file) std::fclose(s.file);
  s.file = std::fopen(path.c_str(), "a");
  return s.file != nullptr;
}

void close_log_file() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

// The sink holds `this`, so the object must stay at one address until the destructor detaches it.
LogCapture::LogCapture()
    : id_(attach_log_sink([this](std::string_view line) {
        lines_.append(line);
        lines_.push_back('\n');
      })) {}

LogCapture::~LogCapture() { detach_log_sink(id_); }

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

int LogCapture::count(std::string_view text) const {
  int n = 0;
  for (size_t pos = lines_.find(text); pos != std::string::npos; pos = lines_.find(text, pos + 1)) ++n;
  return n;
}

std::string LogCapture::all() const { return lines_; }

}  // namespace engine
