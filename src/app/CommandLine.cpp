/*
 * Turns the argument list into a filled Options value or a single error text, and reads input
 * files whole under a size cap. Parsing runs in two stages: one pass over the arguments checks
 * each option's own value and stores it, then the checks that involve several options run once the
 * whole line is known, so the order of options does not matter. The first problem found ends the
 * parse. The advertising profile is loaded last, so its file is opened only for a line that is
 * otherwise acceptable. Parsing prints nothing and never exits; the caller acts on the result.
 */
#include "app/CommandLine.h"

#include "engine/graphics/GraphicsQuality.h"
#include "services/ads/AdsProfile.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace app {
namespace {

// Ten years counted at 366 days each, 87840 hours, so leap days never push a full ten-year shift
// over the limit.
constexpr double kMaxClockOffsetHours = 10.0 * 366.0 * 24.0;

// Accepts only text that is a number from start to end: from_chars stops at the first foreign
// character, so for "12x" p falls short of the end and the result is false. Leading spaces, a plus
// sign, empty text and values too large for long long are refused as well. On a conversion error
// out keeps its old value, which may be uninitialised, so callers test the result before reading
// it.
bool parse_int(const std::string& s, long long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// The same whole-text rule as parse_int, for fractions and exponents. from_chars also understands
// "inf" and "nan", so the isfinite test is what keeps them out of the callers' range comparisons,
// where a NaN would pass a test such as s < 0.
bool parse_double(const std::string& s, double& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty() && std::isfinite(out);
}

}  // namespace

// The limits and defaults written here are plain text, not derived from the parser: a changed
// range in parse_command_line, such as 1-500 for levels, has to be changed here too.
std::string usage_text() {
  return "Usage: marvane [OPTION]...\n"
         "  or:  marvane --headless --level N --autopilot [OPTION]...\n"
         "  or:  marvane --verify-levels A-B\n"
         "Park a police car in its bay without touching anything. With no options the game opens its window.\n"
         "\n"
         "  --headless           no window and no audio device; fixed 1/60 s frames, as fast as the CPU allows\n"
         "  --data-dir DIR       where the store, the analytics file and the log live\n"
         "  --level N            start in the gameplay scene with level N (1-500) and the stored selected car\n"
         "  --autopilot          the reference driver drives the car\n"
         "  --seconds S          stop after S seconds of the run (a pause counts, as in scripts)\n"
         "  --frames N           stop after N frames\n"
         "  --ads PROFILE|FILE   advertising-network behaviour: demo (default), none, flaky, or a JSON file\n"
         "  --locale NAME        language and culture of the texts, numbers and dates, unless the player chose a\n"
         "                       language in the settings (default: from the environment)\n"
         "  --clock-offset HOURS move the wall clock by HOURS (may be negative or fractional) for the whole run\n"
         "  --seed K             seed of every random choice\n"
         "  --script FILE        replay timed input lines: \"<seconds> key down|up <Key>\",\n"
         "                       \"<seconds> click <object name>\", \"<seconds> slide <name> <value>\",\n"
         "                       \"<seconds> touch down|move|up <x> <y> [id]\"\n"
         "  --screenshot FILE    windowed: write a PNG of the last frame\n"
         "  --top-view           the camera looks straight down on the whole lot (with --level)\n"
         "  --window WxH         windowed: the window's size in pixels (default: the stored window_size, 1280x720)\n"
         "  --fullscreen         windowed: fill the screen (F11 switches during play; the stored fullscreen\n"
         "                       setting does the same at every start)\n"
         "  --verify-levels A-B  autopilot over each level, headless; one line per failure, then \"N passed, M failed\";\n"
         "                       with --data-dir, the store's selected car wearing its customisations\n"
         "  --verify-edges       with --verify-levels: drive straight out over each edge of each lot instead;\n"
         "                       each run must end the level within 10 s\n"
         "  --verify-step K      verify every K-th level of the range only\n"
         "  --verify-cars C      the cars that drive each level: all, a car number or a range A-B (default 1)\n"
         "  --verify-scenes      check every scene file; one line per faulty file, then \"N passed, M failed\"\n"
         "  --monkey N           headless: N random player actions from start-up (taps, drags, back key,\n"
         "                       driving), the game's rules checked after every frame; exit 1 on a violation\n"
         "  --bench              print frame-time and memory figures as one JSON line\n"
         "  --quality PRESET     draw with low, medium, high or auto (this run only; default: the\n"
         "                       choice in the settings, else auto)\n"
         "  --help               print this help and exit\n"
         "  --version            print the version and exit\n";
}

// Adds no newline; an error "unknown option: -x" becomes "marvane: unknown option: -x (see marvane
// --help)".
std::string usage_error_line(const std::string& error) { return "marvane: " + error + " (see marvane --help)"; }

bool read_input_file(const std::string& path, std::string& text, std::string& error) {
  std::error_code ec;
  // A directory can open as a stream on some systems and fail only when read, so it is told apart
  // first to give a clear message. With ec the query does not throw; a missing path simply yields
  // false and is reported by the open below.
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
  // The buffer is one byte longer than the cap. That spare byte separates a file of exactly
  // 1048576 bytes, which is accepted, from a longer one, without reading the rest of an endless
  // source.
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // gcount is the number of bytes that really arrived, so the zero padding is cut off; an empty
  // file gives empty text and succeeds.
  text.resize(static_cast<size_t>(in.gcount()));
  // A file shorter than the buffer sets eofbit and failbit, which is the normal case here. Only
  // badbit means a real read error, so testing the stream itself would refuse every file within
  // the cap.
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

// Works through args from left to right and fills r.options as it goes. After an error the options
// may be partly filled, so a caller reads them only when ok() is true.
ParseResult parse_command_line(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  // Returns a copy of r with the error set, so each check can leave the parser with a single
  // return statement.
  auto fail = [&](std::string why) {
    r.error = std::move(why);
    return r;
  };
  // Holds option names only, since values are skipped by the value lambda. It catches repeats here
  // and tells the mode check after the loop which modes were given.
  std::set<std::string> seen;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A second value would silently win over the first: which one was meant is the user's to say.
    if (!seen.insert(a == "-h" ? "--help" : a).second) return fail(a + " is given twice");
    // Takes the next argument whatever it looks like, which lets "--clock-offset -48.5" pass a
    // negative number. Advancing i keeps the loop from reading the value as an option. At the end
    // of the line it returns false and leaves out alone.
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
      // Help does not cut the parse short: a mistake elsewhere on the line is still reported as an
      // error.
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--data-dir") {
      if (!value(v) || v.empty()) return fail("--data-dir needs a directory");
      o.data_dir = v;
    } else if (a == "--level") {
      long long n;
      // The order of these tests matters: n has no value until parse_int succeeds, and the short
      // circuit keeps the range tests from reading it before that. The range also makes the
      // narrowing to int lossless. The other numeric options follow the same pattern.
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
    } else if (a == "--quality") {
      if (!value(v) || !engine::parse_quality(v)) return fail("--quality needs low, medium, high or auto");
      o.quality = v;
    } else if (a == "--ads") {
      if (!value(v) || v.empty()) return fail("--ads needs demo, none, flaky or a JSON file");
      o.ads = v;
    } else if (a == "--locale") {
      if (!value(v) || v.empty()) return fail("--locale needs a culture name such as en_US");
      o.locale = v;
    } else if (a == "--clock-offset") {
      double h;
      if (!value(v) || !parse_double(v, h) || std::abs(h) > kMaxClockOffsetHours)
        return fail("--clock-offset needs a number of hours within ten years either way");
      o.clock_offset_hours = h;
    } else if (a == "--seed") {
      long long n;
      // Parsed as a signed number, so the largest seed is 2^63 - 1 although the option field is
      // unsigned.
      if (!value(v) || !parse_int(v, n) || n < 0) return fail("--seed needs a whole number >= 0");
      o.seed = static_cast<unsigned long long>(n);
    } else if (a == "--script") {
      if (!value(v) || v.empty()) return fail("--script needs a file");
      o.script = v;
    } else if (a == "--screenshot") {
      if (!value(v) || v.empty()) return fail("--screenshot needs a PNG file name");
      o.screenshot = v;
    } else if (a == "--window") {
      if (!value(v)) return fail("--window needs a size WxH");
      auto x = v.find('x');
      long long w, h;
      // For "1280x720" the x is at index 4, giving 1280 and 720. Only the first x splits, so
      // "1280x720x2" leaves "720x2" for the height and is refused, as is a capital X.
      if (x == std::string::npos || !parse_int(v.substr(0, x), w) || !parse_int(v.substr(x + 1), h) || w < 320 ||
          h < 240 || w > 8192 || h > 8192)
        return fail("--window needs a size WxH between 320x240 and 8192x8192");
      o.window_size = std::make_pair(static_cast<int>(w), static_cast<int>(h));
    } else if (a == "--verify-scenes") {
      o.verify_scenes = true;
    } else if (a == "--verify-levels") {
      if (!value(v)) return fail("--verify-levels needs a range A-B");
      auto dash = v.find('-');
      long long first, last;
      // The first dash splits the range: "3-7" gives 3 and 7, while "-3-7" has nothing before the
      // dash and fails. With first <= last, the two outer bounds are enough to keep both ends
      // within 1 to 500.
      if (dash == std::string::npos || !parse_int(v.substr(0, dash), first) || !parse_int(v.substr(dash + 1), last) ||
          first < 1 || last > 500 || first > last)
        return fail("--verify-levels needs a range A-B with 1 <= A <= B <= 500");
      o.verify_levels = std::make_pair(static_cast<int>(first), static_cast<int>(last));
    } else if (a == "--verify-edges") {
      o.verify_edges = true;
    } else if (a == "--verify-step") {
      long long n;
      if (!value(v) || !parse_int(v, n) || n < 1 || n > 500) return fail("--verify-step needs a whole number from 1 to 500");
      o.verify_step = static_cast<int>(n);
    } else if (a == "--verify-cars") {
      if (!value(v)) return fail("--verify-cars needs all, a car number or a range A-B");
      // These starting values are the range that "all" stands for; any other text overwrites both.
      long long first = 1, last = 15;
      if (v != "all") {
        const auto dash = v.find('-');
        // Without a dash a single number serves as both ends, so "4" becomes 4 to 4; the comma
        // expression copies it and yields true. "2-5" goes through the other branch.
        const bool ok = dash == std::string::npos
                            ? parse_int(v, first) && (last = first, true)
                            : parse_int(v.substr(0, dash), first) && parse_int(v.substr(dash + 1), last);
        if (!ok || first < 1 || last > 15 || first > last)
          return fail("--verify-cars needs all, a car number or a range A-B with 1 <= A <= B <= 15");
      }
      o.verify_cars = {static_cast<int>(first), static_cast<int>(last)};
    } else if (a == "--top-view") {
      o.top_view = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--monkey") {
      long long n;
      if (!value(v) || !parse_int(v, n) || n < 1) return fail("--monkey needs a number of events >= 1");
      o.monkey = n;
    } else {
      return fail("unknown option: " + a);
    }
  }
  // Tests whether the options were given, not their values, so "--seconds 0 --frames 0" is refused
  // too.
  if (o.seconds && o.frames) return fail("--seconds and --frames cannot be used together");
  // Each of these runs something other than the game; two of them cannot both run.
  std::vector<std::string> modes;
  // The message names modes in this fixed order, not in the order typed; with all three given it
  // names the first two.
  for (const char* mode : {"--verify-scenes", "--verify-levels", "--monkey"})
    if (seen.count(mode)) modes.push_back(mode);
  if (modes.size() > 1) return fail(modes[0] + " and " + modes[1] + " cannot be used together");
  if (o.verify_edges && !o.verify_levels) return fail("--verify-edges goes with --verify-levels A-B");
  if (o.screenshot && o.headless) return fail("--screenshot needs the window; leave out --headless");
  if (o.window_size && o.headless) return fail("--window needs the window; leave out --headless");
  if (o.fullscreen && o.headless) return fail("--fullscreen needs the window; leave out --headless");
  if (o.monkey && (o.screenshot || o.bench || o.verify_levels || o.script || o.autopilot || o.level))
    return fail(
        "--monkey plays the whole game itself from start-up; use it without --level, --autopilot, --script, "
        "--screenshot, --bench and --verify-levels");
  // The built-in names are compared first, so a file with one of those names in the current
  // directory is not looked for here.
  if (o.ads != "demo" && o.ads != "none" && o.ads != "flaky" && !std::filesystem::is_regular_file(o.ads))
    return fail("--ads needs demo, none, flaky or an existing JSON file, not " + o.ads);
  // Runs for the default "demo" as well, so a successful parse always carries a profile obtained
  // from load.
  auto profile = services::AdsProfile::load(o.ads);
  if (!profile.ok()) return fail(profile.error);
  o.ads_profile = std::move(profile.profile);
  return r;
}

}  // namespace app
