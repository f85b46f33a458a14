/*
 * Turns driving moves into segments of points, one segment per stretch in one gear. Each move
 * starts from position_ and travel_, adds points to the last segment and leaves both updated for
 * the next move, so the order of calls is the path. travel_ is where the car moves, not where it
 * points: in reverse the two differ by 180 degrees.
 */
#include "content/PathBuilder.h"

#include <algorithm>
#include <cmath>

#include "content/LevelGeometry.h"

namespace content {

using engine::Vec2;

namespace {
constexpr float kStep = 0.5f;
constexpr float kRadians = 0.017453292f;
}  // namespace

PathBuilder::PathBuilder(Vec2 start, float heading) : position_(start), travel_(heading) {
  segments_.push_back({PathDirection::Forward, {start}});
}

float PathBuilder::facing() const { return reverse_ ? std::remainder(travel_ + 180.0f, 360.0f) : travel_; }

void PathBuilder::add_point(Vec2 p) {
  position_ = p;
  segments_.back().points.push_back(p);
}

PathBuilder& PathBuilder::straight(float metres) {
  const Vec2 start = position_, d = heading_direction(travel_);
  // Rounds the number of steps up so that the last point falls exactly on the end: 1.2 m gives 3
  // points, 0.4 m apart.
  const int n = std::max(1, static_cast<int>(std::ceil(metres / kStep)));
  for (int i = 1; i <= n; ++i) add_point(start + d * (metres * static_cast<float>(i) / static_cast<float>(n)));
  return *this;
}

PathBuilder& PathBuilder::arc(float radius, float degrees) {
  const float sign = degrees >= 0.0f ? 1.0f : -1.0f;
  const Vec2 d = heading_direction(travel_), right(d.y, -d.x);
  // The centre lies to the right for a positive turn, to the left for a negative one. From (0, 0)
  // along +z, radius 5 and 90 degrees put it at (5, 0) and end the arc at (5, 5).
  const Vec2 centre = position_ + right * (radius * sign);
  const float arc_length = radius * std::abs(degrees) * kRadians;
  const int n = std::max(1, static_cast<int>(std::ceil(arc_length / kStep)));
  const float start = travel_;
  for (int i = 1; i <= n; ++i) {
    const float h = start + degrees * static_cast<float>(i) / static_cast<float>(n);
    const Vec2 di = heading_direction(h), ri(di.y, -di.x);
    add_point(centre - ri * (radius * sign));
  }
  travel_ = std::remainder(start + degrees, 360.0f);
  return *this;
}

PathBuilder& PathBuilder::change_gear() {
  reverse_ = !reverse_;
  travel_ = std::remainder(travel_ + 180.0f, 360.0f);
  // The new segment repeats the stopping point, so the two join without a gap.
  segments_.push_back({reverse_ ? PathDirection::Reverse : PathDirection::Forward, {position_}});
  return *this;
}

std::vector<Vec2> PathBuilder::trail(size_t from) const {
  const auto& pts = segments_.back().points;
  // With a mark of 3 and two points driven since, this returns the points at 2, 3 and 4.
  from = std::min(from == 0 ? 0 : from - 1, pts.size());
  return std::vector<Vec2>(pts.begin() + static_cast<std::ptrdiff_t>(from), pts.end());
}

std::vector<PathSegment> PathBuilder::segments() const {
  std::vector<PathSegment> out;
  for (const auto& s : segments_)
    if (s.points.size() >= 2) out.push_back(s);
  return out;
}

}  // namespace content
