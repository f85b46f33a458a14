// The level generator: levels 11 to 500 made from their number alone, the same on every
// run and machine. Each level is a family of layout (slalom, turns, parallel parking,
// reverse bay, narrow gates, mixed) on a theme chosen by the number's range, laid out
// along a reference path built first from driving moves; every piece is then placed
// no nearer the largest car's swept path than the level's clearance, which shrinks
// steadily with the number. A layout whose path comes nearer than kSafetyMargin to
// anything not harmless, or whose path would touch the finish before its end, is
// rejected and laid out again from the next seed. docs/levels.md shows the curve.
#pragma once

#include <string>
#include <vector>

#include "content/LevelDefinition.h"

namespace content {

inline constexpr int kLevelCount = 500;      // levels run from 1 to 500
inline constexpr int kHandMadeLevels = 10;   // levels 1..10 are files; the rest are generated

enum class LevelFamily { Slalom, Turns, Parallel, ReverseBay, Gates, Mixed };
const char* family_name(LevelFamily family);

// The knobs of one level's difficulty, all rising or shrinking steadily with the number.
struct LevelCurve {
  float difficulty = 0.0f;     // 0 (level 11) .. 1 (level 500)
  float clearance = 1.6f;      // metres between the largest car's swept path and the lane's edges
  float bay_clearance = 1.2f;  // the same for the bay's neighbours
  float radius = 11.0f;        // metres, forward bends
  int turns = 1;               // quarter turns of the lane
  float reverse_share = 0.0f;  // share of the levels around this one that reverse (none before level 31)
  float edge_spacing = 3.0f;   // metres between pieces along a lane's edge
};
LevelCurve level_curve(int number);

// What a level is before it is laid out: its family, and whether it reverses. Reversing
// levels are dealt out so that every run of levels holds the curve's share of them (give
// or take one or two), not drawn one by one; neighbouring levels never share a family.
struct LevelPlan {
  LevelFamily family = LevelFamily::Turns;
  bool reversing = false;  // a reverse bay, a parallel park or a three-point turn somewhere on the path
};
LevelPlan level_plan(int number);
Theme level_theme(int number);

// A generated level and what went into it.
struct GeneratedLevel {
  LevelDefinition level;
  LevelFamily family = LevelFamily::Turns;
  bool reversing = false;      // as planned: the path has a leg in reverse
  LevelCurve curve;
  bool ok = false;             // a layout passed every check (always, for 11..500: a test runs them all)
  int attempts = 1;            // layouts tried; the first that passed the checks is kept
  std::vector<std::string> rejected;  // why each layout before it was turned down
  float nearest = 0.0f;        // metres from the swept path to the nearest piece that counts
  float reverse_length = 0.0f; // metres of the path driven backwards
  float path_length = 0.0f;
  int quarter_turns = 0;       // of the whole path, counting each 90 degrees of bends
};

// Level `number` (kHandMadeLevels < number <= kLevelCount).
GeneratedLevel generate_level(int number);

}  // namespace content
