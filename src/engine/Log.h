// The engine's log: plain lines, no levels or prefixes. Every line goes to each
// attached sink (the log file, standard error in debug runs, a capture in tests).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

using LogSink = std::function<void(std::string_view line)>;

// Writes one line to every sink. Thread-safe; sinks run under the log's lock.
void log(std::string_view line);

// Attaches a sink and returns its id for detach_log_sink.
int attach_log_sink(LogSink sink);
void detach_log_sink(int id);

// Opens (appending) a log file that receives every later line; false when it cannot be opened.
bool open_log_file(const std::string& path);
void close_log_file();

// Attaches a sink for the lifetime of this object and keeps every line, for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // True when some captured line contains the text.
  bool contains(std::string_view text) const;
  // Number of captured lines that contain the text.
  int count(std::string_view text) const;
  std::string all() const;

 private:
  int id_;
  std::string lines_;
};

}  // namespace engine
