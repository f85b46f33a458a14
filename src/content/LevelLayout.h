// One layout attempt of the level generator: the reference path of a family built from
// driving moves, then the lane edges, obstacles, bay and its neighbours placed around it
// at the curve's clearance, then the checks that decide whether the layout is kept.
#pragma once

#include <cstdint>
#include <string>

#include "content/LevelGenerator.h"
#include "content/LevelGeometry.h"

namespace content {

struct LayoutResult {
  LevelDefinition level;
  bool ok = false;              // passed every check (the level file rules, the safety margin, the finish)
  std::string why;              // the first check it failed
  float nearest = 0.0f;         // metres from the swept path to the nearest piece that counts
  float reverse_length = 0.0f;  // metres of path driven backwards
  float path_length = 0.0f;
  int quarter_turns = 0;
  void fail(std::string reason) {
    if (ok) why = std::move(reason);
    ok = false;
  }
};

// The checks of a laid-out level, failing `r` at the first it breaks: the level file's rules (named
// after `source`), the safety margin round the swept path, and a finish that only the path's end
// reaches. Also measures the path into `r` (its length, the part in reverse, its quarter turns).
void check_layout(const LevelDefinition& level, const SweptPath& swept, const std::string& source, LayoutResult& r);

// Lays out level `number` from `seed`, with a leg in reverse when `plan.reversing`.
LayoutResult lay_out_level(int number, const LevelPlan& plan, const LevelCurve& curve, Theme theme, uint64_t seed);

}  // namespace content
