// The program's command line: the contract that tests, tools and demos drive.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  std::optional<std::string> data_dir;
  std::optional<int> level;
  bool autopilot = false;
  std::optional<double> seconds;
  std::optional<long long> frames;
  std::string ads = "demo";
  std::optional<std::string> locale;
  unsigned long long seed = 1;
  std::optional<std::string> script;
  std::optional<std::string> screenshot;
  std::optional<std::pair<int, int>> verify_levels;
  std::optional<long long> monkey;
  bool bench = false;
  bool help = false;
  bool version = false;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the line was understood
  bool ok() const { return error.empty(); }
};

// Parses argv[1..]; unknown options, missing values and bad numbers give an error text.
ParseResult parse_command_line(const std::vector<std::string>& args);

// The usage text printed by --help.
std::string usage_text();

// The one line a usage error prints to standard error before the program exits with 2.
std::string usage_error_line(const std::string& error);

// Input files given on the command line (a --script) are read whole, up to this size.
inline constexpr size_t kMaxInputFileBytes = 1 << 20;

// Reads the file at `path` into `text`: false with `error` set for a missing, unreadable or
// non-file path (a directory) or one longer than kMaxInputFileBytes. Pipes are read as files.
bool read_input_file(const std::string& path, std::string& text, std::string& error);

}  // namespace app
