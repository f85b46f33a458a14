/*
 * Judges a finished layout and measures its path. A broken file rule ends the check at once and
 * leaves the measures untouched; a failed clearance or finish check does not, so the lengths and
 * turns are still filled in. The result must come in with ok true, since fail() stores a reason
 * only while it holds.
 */
#include "content/LevelLayout.h"

#include <cmath>
#include <string>

#include "content/LevelFile.h"

namespace content {

using engine::Vec2;

void check_layout(const LevelDefinition& L, const SweptPath& swept, const std::string& source, LayoutResult& r) {
  const std::string error = validate_level(L, source);
  if (!error.empty()) {
    r.fail(error);
    return;
  }
  // With no piece to measure, nearest keeps its value and the margin counts as met.
  if (auto nearest = nearest_piece(L, swept)) {
    r.nearest = nearest->clearance;
    if (nearest->clearance < kSafetyMargin) r.fail("the path passes " + L.pieces[nearest->index].name + " too near");
  }
  const GroundBox finish{L.bay.center, L.bay.trigger_size * 0.5f + Vec2(0.4f), L.bay.heading};
  for (size_t s = 0; s < L.path.size(); ++s) {
    const auto& pts = L.path[s].points;
    const bool last = s + 1 == L.path.size();
    for (const Vec2& p : pts) {
      // The path has to end in the bay, so the last segment's points within 2.5 m of its centre
      // are let off.
      if (last && glm::length(p - L.bay.center) < 2.5f) continue;
      if (box_distance(finish, GroundBox{p, Vec2(0.01f), 0.0f}) <= 0.0f) r.fail("the path crosses the finish early");
    }
  }
  for (const auto& seg : L.path) {
    float len = 0.0f;
    for (size_t i = 1; i < seg.points.size(); ++i) len += glm::length(seg.points[i] - seg.points[i - 1]);
    r.path_length += len;
    if (seg.direction == PathDirection::Reverse) r.reverse_length += len;
  }
  // Quarter turns of the whole path: the heading's total change, in 90 degree steps.
  float turned = 0.0f;
  // remainder folds each change into -180 to 180, so going from 350 to 10 degrees counts as 20,
  // not 340. Each segment starts afresh, so a switch between forward and reverse adds nothing.
  for (const auto& seg : L.path)
    for (size_t i = 2; i < seg.points.size(); ++i)
      turned += std::abs(std::remainder(direction_heading(seg.points[i] - seg.points[i - 1]) -
                                            direction_heading(seg.points[i - 1] - seg.points[i - 2]),
                                        360.0f));
  r.quarter_turns = static_cast<int>(std::lround(turned / 90.0f));
}

}  // namespace content
