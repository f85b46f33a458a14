// Builds a reference path from driving moves: straights and arcs in the current gear,
// and changes of gear (the car stops and drives the other way). The path is where the
// car's middle goes; points lie every half metre.
#pragma once

#include <vector>

#include "content/LevelDefinition.h"

namespace content {

class PathBuilder {
 public:
  // Starts at `start` facing `heading` (degrees), in the forward gear.
  PathBuilder(engine::Vec2 start, float heading);

  // Drives `metres` straight on.
  PathBuilder& straight(float metres);
  // Drives an arc of `radius` metres turning the direction of travel by `degrees`
  // (positive turns right, towards +x from +z).
  PathBuilder& arc(float radius, float degrees);
  // Stops and changes gear: the next moves go the other way, the car facing as before.
  PathBuilder& change_gear();

  engine::Vec2 position() const { return position_; }
  // The direction the car faces, degrees.
  float facing() const;
  // The direction of travel, degrees.
  float travel() const { return travel_; }
  bool reversing() const { return reverse_; }
  // How many points the current segment holds; with trail(), the points driven since.
  size_t mark() const { return segments_.back().points.size(); }
  // The points of the current segment from index `from` on (from the one before, so a trail joins up).
  std::vector<engine::Vec2> trail(size_t from) const;
  // The segments so far (a segment with fewer than two points is left out).
  std::vector<PathSegment> segments() const;

 private:
  void add_point(engine::Vec2 p);

  engine::Vec2 position_;
  float travel_;
  bool reverse_ = false;
  std::vector<PathSegment> segments_;
};

}  // namespace content
