/*
 * Turns the car's final pose and the time taken into a star count. measure_park works on the
 * ground plane alone, and park_stars adds up points for its three figures.
 */
#include "game/play/ParkStars.h"

#include <algorithm>
#include <cmath>

#include "engine/Transform.h"

namespace game {
namespace {

int points(float value, float good, float fair) { return value <= good ? 2 : value <= fair ? 1 : 0; }

engine::Vec2 flat(engine::Vec3 v) { return {v.x, v.z}; }

}  // namespace

ParkMeasure measure_park(const engine::Transform& car, const engine::Transform& finish, float seconds) {
  ParkMeasure m;
  m.seconds = seconds;
  engine::Vec2 axis = flat(finish.forward());
  engine::Vec2 heading = flat(car.forward());
  // Normalising a vector this short would divide by almost zero.
  if (glm::length(axis) < 1e-4f || glm::length(heading) < 1e-4f) return m;
  axis = glm::normalize(axis);
  heading = glm::normalize(heading);
  const engine::Vec2 d = flat(car.position()) - flat(finish.position());
  // The cross product with a unit axis leaves the sideways distance: axis (0, 1) and d (0.3, -2)
  // give 0.3.
  m.offset_m = std::abs(d.x * axis.y - d.y * axis.x);
  const float cos_angle = std::clamp(std::abs(glm::dot(axis, heading)), 0.0f, 1.0f);
  m.angle_deg = glm::degrees(std::acos(cos_angle));
  return m;
}

// For example 0.3 m (1), 3 degrees (2) and 72 s against 60 s, a share of 1.2 (2), make 5 points:
// three stars.
int park_stars(const ParkMeasure& park, float reference_seconds) {
  const StarThresholds& t = kStarThresholds;
  int total = points(park.offset_m, t.good_offset_m, t.fair_offset_m) +
              points(park.angle_deg, t.good_angle_deg, t.fair_angle_deg);
  total += reference_seconds > 0.0f
               ? points(park.seconds / reference_seconds, t.good_time_share, t.fair_time_share)
               : 2;
  return total >= 5 ? 3 : total >= 3 ? 2 : 1;
}

}  // namespace game
