// The program's command line: the contract that tests, tools and demos drive.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "services/ads/AdsProfile.h"

namespace app {

struct Options {
  bool headless = false;
  std::optional<std::string> data_dir;
  std::optional<int> level;
  bool autopilot = false;
  std::optional<double> seconds;
  std::optional<long long> frames;
  std::string ads = "demo";
  // The advertising networks' behaviour that `ads` names, read and checked.
  services::AdsProfile ads_profile = services::AdsProfile::demo();
  std::optional<std::string> locale;
  // Hours added to the wall clock for the whole run (timed rewards, the daily calendar).
  double clock_offset_hours = 0.0;
  unsigned long long seed = 1;
  std::optional<std::string> script;
  std::optional<std::string> screenshot;
  // Windowed: the window's size in pixels (a phone's 2400x1080 on a desktop).
  std::optional<std::pair<int, int>> window_size;
  // The renderer's preset for this run ("low", "medium", "high", "auto"); else the stored choice.
  std::optional<std::string> quality;
  std::optional<std::pair<int, int>> verify_levels;
  bool verify_scenes = false;
  bool verify_edges = false;  // with verify_levels: drive off each edge of each lot instead
  int verify_step = 1;                              // every step-th level of the range
  std::pair<int, int> verify_cars{1, 1};            // car numbers (1-15) that drive each level
  bool fullscreen = false;                          // the window fills the screen
  bool top_view = false;                            // the camera looks straight down on the whole lot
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
