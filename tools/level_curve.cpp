// Prints the difficulty curve of the generated levels: one line per level with
// --levels, else a table per range of 50 levels in the form docs/levels.md shows (the path
// driven in reverse is the share of all the range's path metres).
// With --drive each level is also driven by the autopilot (as --verify-levels does, in
// the default car) for its time.
//
// With --json N it writes level N in the level file format instead.
//
//   marvane_level_curve [--levels] [--drive] [A-B] | --json N
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/LevelVerifier.h"
#include "content/LevelGenerator.h"
#include "content/LevelFile.h"
#include "content/LevelGeometry.h"

namespace {

// Takes a copy, so sorting leaves the caller's list in order. An even count averages the middle
// two, so 1, 2, 3, 10 gives 2.5; an empty list gives 0.
double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

double mean(const std::vector<double>& v) {
  double sum = 0.0;
  for (double x : v) sum += x;
  return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
}

}  // namespace

int main(int argc, char** argv) {
  bool per_level = false, drive = false;
  // Without a range, starts at the first level after the hand-made ones and runs to the last
  // level.
  int first = content::kHandMadeLevels + 1, last = content::kLevelCount;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--levels") == 0)
      per_level = true;
    else if (std::strcmp(argv[i], "--json") == 0 && i + 1 < argc) {
      // Writes its level and leaves at once, so later arguments are not read. As the last
      // argument, with no number after it, --json fails the range pattern and prints the usage.
      std::printf("%s\n", content::level_to_json(content::generate_level(std::atoi(argv[i + 1])).level).dump(1).c_str());
      return 0;
    } else if (std::strcmp(argv[i], "--drive") == 0)
      drive = true;
    else if (std::sscanf(argv[i], "%d-%d", &first, &last) != 2) {
      std::fprintf(stderr, "usage: marvane_level_curve [--levels] [--drive] [A-B]\n");
      return 2;
    }
  }
  // The asked range is cut to the generated levels; if nothing is left, the loop below does not
  // run.
  first = std::max(first, content::kHandMadeLevels + 1);
  last = std::min(last, content::kLevelCount);
  // Collects one table row. Medians need every value kept, while the path shares need only running
  // sums.
  struct Range {
    std::vector<double> lane, bay, turns, drive;
    double metres = 0.0, reverse_metres = 0.0;
    int reversing_levels = 0;
    std::map<std::string, int> families;
  };
  // Sorted by key, so the rows come out in level order.
  std::map<int, Range> ranges;
  int failed = 0;
  for (int n = first; n <= last; ++n) {
    const auto g = content::generate_level(n);
    if (!g.ok) ++failed;
    double seconds = 0.0;
    if (drive) {
      app::VerifyOptions o;
      // Driven with the default options. A lost level is printed with its reason, but does not
      // change the exit code.
      const auto r = app::run_level(n, o);
      seconds = r.game_seconds;
      if (!r.passed) std::printf("level %d not won: %s\n", n, r.reason.c_str());
    }
    // The clearance is free space on one side of the car's envelope, so it counts twice.
    const double lane = content::kEnvelopeWidth + 2.0 * g.curve.clearance;
    const double reverse = g.path_length > 0 ? g.reverse_length / g.path_length : 0.0;
    if (per_level)
      std::printf("%3d %-16s %-8s ok=%d attempts=%d nearest=%.2f lane=%.2f path=%.0f reverse=%.2f turns=%d%s\n", n,
                  content::family_name(g.family), content::theme_look(g.level.theme).name, g.ok ? 1 : 0, g.attempts,
                  g.nearest, lane, g.path_length, reverse, g.quarter_turns,
                  drive ? (" drive=" + std::to_string(seconds)).c_str() : "");
    if (per_level)
      for (const auto& why : g.rejected) std::printf("    rejected: %s\n", why.c_str());
    // Levels count from 1, so 1 is taken off first: 50 falls in group 0, and 51 to 100 in group 1.
    auto& r = ranges[(n - 1) / 50];
    r.lane.push_back(lane);
    r.bay.push_back(g.curve.bay_clearance);
    r.turns.push_back(g.quarter_turns);
    r.metres += g.path_length;
    r.reverse_metres += g.reverse_length;
    r.reversing_levels += g.reverse_length > 0.0f ? 1 : 0;
    // Zero when not driving, but then the table shows dashes instead of these values.
    r.drive.push_back(seconds);
    r.families[content::family_name(g.family)]++;
  }
  if (!per_level) {
    std::printf("| levels | theme | median lane width (m) | median bay clearance (m) | median quarter turns | "
                "levels with reversing | path driven in reverse | mean autopilot time (s) | median autopilot time (s) |\n"
                "|---|---|---|---|---|---|---|---|---|\n");
    for (const auto& [k, r] : ranges) {
      // Labels the row with the levels really covered: for 60-120, the rows read 60-100 and
      // 101-120. The theme shown is that of the row's first level.
      const int lo = std::max(first, k * 50 + 1), hi = std::min(last, k * 50 + 50);
      // Holds two table cells in one string, so the row keeps its column count whether or not the
      // levels were driven.
      char times[64] = "- | -";
      if (drive)
        std::snprintf(times, sizeof times, "%.1f | %.1f", mean(r.drive), median(r.drive));
      std::printf("| %d-%d | %s | %.2f | %.2f | %.1f | %.0f%% | %.1f%% | %s |\n", lo, hi,
                  content::theme_look(content::level_theme(lo)).name, median(r.lane), median(r.bay),
                  median(r.turns), 100.0 * r.reversing_levels / static_cast<double>(r.lane.size()),
                  100.0 * r.reverse_metres / r.metres,
                  times);
    }
  }
  if (failed) std::printf("%d levels had no layout that passed the checks\n", failed);
  // The exit code tells a calling script whether every level in the range got a valid layout.
  return failed ? 1 : 0;
}
