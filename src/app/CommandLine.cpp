#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace app {
namespace {

bool parse_int(const std::string& s, long long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

bool parse_double(const std::string& s, double& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty() && std::isfinite(out);
}

}  // namespace

std::string usage_text() {
  return "usage: marvane [--headless] [--data-dir DIR] [--level N] [--autopilot] [--seconds S | --frames N]\n"
         "               [--ads demo|none|flaky|FILE] [--locale NAME] [--seed K] [--script FILE]\n"
         "               [--screenshot FILE] [--verify-levels A-B] [--monkey N] [--bench] [--help] [--version]\n"
         "  --headless          no window and no audio device; fixed 1/60 s frames, as fast as the CPU allows\n"
         "  --data-dir DIR      where the store, the analytics file and the log live\n"
         "  --level N           start in the gameplay scene with level N (1-500) and the stored selected car\n"
         "  --autopilot         the reference driver drives the car\n"
         "  --seconds S         stop after S seconds of game time\n"
         "  --frames N          stop after N frames\n"
         "  --ads PROFILE|FILE  advertising-network behaviour: demo (default), none, flaky, or a JSON file\n"
         "  --locale NAME       culture for number and date texts (default: from the environment)\n"
         "  --seed K            seed of every random choice\n"
         "  --script FILE       replay timed input lines: \"<seconds> key down|up <Key>\",\n"
         "                      \"<seconds> click <object name>\", \"<seconds> touch down|move|up <x> <y> [id]\"\n"
         "  --screenshot FILE   windowed: write a PNG of the last frame\n"
         "  --verify-levels A-B autopilot over each level, headless; one line per failure, then \"N passed, M "
         "failed\"\n"
         "  --monkey N          headless: N random player actions from start-up (taps, drags, back key,\n"
         "                      driving), the game's rules checked after every frame; exit 1 on a violation\n"
         "  --bench             print frame-time and memory figures as one JSON line\n";
}

std::string usage_error_line(const std::string& error) { return "marvane: " + error + " (see marvane --help)"; }

bool read_input_file(const std::string& path, std::string& text, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = path + " is a directory, not a file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  // Read with a cap rather than by the reported size: /dev/zero and pipes report none.
  text.assign(kMaxInputFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  if (in.bad()) {
    error = "cannot read " + path;
    return false;
  }
  if (text.size() > kMaxInputFileBytes) {
    error = path + " is larger than " + std::to_string(kMaxInputFileBytes >> 20) + " MiB";
    text.clear();
    return false;
  }
  return true;
}

ParseResult parse_command_line(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  auto fail = [&](std::string why) {
    r.error = std::move(why);
    return r;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--bench") {
      o.bench = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--data-dir") {
      if (!value(v) || v.empty()) return fail("--data-dir needs a directory");
      o.data_dir = v;
    } else if (a == "--level") {
      long long n;
      if (!value(v) || !parse_int(v, n) || n < 1 || n > 500) return fail("--level needs a level number from 1 to 500");
      o.level = static_cast<int>(n);
    } else if (a == "--seconds") {
      double s;
      if (!value(v) || !parse_double(v, s) || s < 0) return fail("--seconds needs a number of seconds >= 0");
      o.seconds = s;
    } else if (a == "--frames") {
      long long n;
      if (!value(v) || !parse_int(v, n) || n < 0) return fail("--frames needs a whole number >= 0");
      o.frames = n;
    } else if (a == "--ads") {
      if (!value(v) || v.empty()) return fail("--ads needs demo, none, flaky or a JSON file");
      o.ads = v;
    } else if (a == "--locale") {
      if (!value(v) || v.empty()) return fail("--locale needs a culture name such as en_US");
      o.locale = v;
    } else if (a == "--seed") {
      long long n;
      if (!value(v) || !parse_int(v, n) || n < 0) return fail("--seed needs a whole number >= 0");
      o.seed = static_cast<unsigned long long>(n);
    } else if (a == "--script") {
      if (!value(v) || v.empty()) return fail("--script needs a file");
      o.script = v;
    } else if (a == "--screenshot") {
      if (!value(v) || v.empty()) return fail("--screenshot needs a PNG file name");
      o.screenshot = v;
    } else if (a == "--verify-levels") {
      if (!value(v)) return fail("--verify-levels needs a range A-B");
      auto dash = v.find('-');
      long long first, last;
      if (dash == std::string::npos || !parse_int(v.substr(0, dash), first) || !parse_int(v.substr(dash + 1), last) ||
          first < 1 || last > 500 || first > last)
        return fail("--verify-levels needs a range A-B with 1 <= A <= B <= 500");
      o.verify_levels = std::make_pair(static_cast<int>(first), static_cast<int>(last));
    } else if (a == "--monkey") {
      long long n;
      if (!value(v) || !parse_int(v, n) || n < 1) return fail("--monkey needs a number of events >= 1");
      o.monkey = n;
    } else {
      return fail("unknown option: " + a);
    }
  }
  if (o.seconds && o.frames) return fail("--seconds and --frames cannot be used together");
  if (o.screenshot && o.headless) return fail("--screenshot needs the window; leave out --headless");
  if (o.monkey && (o.screenshot || o.bench || o.verify_levels || o.script || o.autopilot || o.level))
    return fail(
        "--monkey plays the whole game itself from start-up; use it without --level, --autopilot, --script, "
        "--screenshot, --bench and --verify-levels");
  if (o.ads != "demo" && o.ads != "none" && o.ads != "flaky" && !std::filesystem::is_regular_file(o.ads))
    return fail("--ads needs demo, none, flaky or an existing JSON file, not " + o.ads);
  return r;
}

}  // namespace app
