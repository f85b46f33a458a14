/*
 * Converts between directions, Euler angles, axis-angle pairs and quaternions, and blends or steps
 * directions, angles and plain numbers. The functions keep no state. Vectors too short to give a
 * direction take an early return, before anything is divided by their length.
 */
#include "engine/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quat look_rotation(Vec3 forward, Vec3 up) {
  float len = glm::length(forward);
  if (len < 1e-6f) return Quat(1, 0, 0, 0);
  Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Looking straight along up: pick any right axis perpendicular to forward.
    r = glm::cross(std::abs(f.z) < 0.9f ? kWorldForward : kWorldRight, f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: local x, y, z axes in world space
  return glm::normalize(glm::quat_cast(m));
}

Quat euler_degrees(Vec3 d) {
  Vec3 r = glm::radians(d);
  Quat qx = glm::angleAxis(r.x, kWorldRight);
  Quat qy = glm::angleAxis(r.y, kWorldUp);
  Quat qz = glm::angleAxis(r.z, kWorldForward);
  return glm::normalize(qy * qx * qz);
}

Vec3 to_euler_degrees(const Quat& q) {
  glm::mat3 m = glm::mat3_cast(q);
  // m = Ry * Rx * Rz; recover x from the forward column's y component.
  float sx = -m[2][1];
  // Rounding can push a matrix entry just past 1, and asin of that is NaN.
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down, y and z turn about the same line, so z is set to 0 and y
    // carries the whole turn.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return glm::degrees(Vec3(x, y, z));
}

Quat angle_axis_degrees(float degrees, Vec3 axis) {
  float len = glm::length(axis);
  if (len < 1e-9f) return Quat(1, 0, 0, 0);
  return glm::angleAxis(glm::radians(degrees), axis / len);
}

Quat nlerp(const Quat& a, const Quat& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // q and -q are the same rotation; flipping b on a negative dot product blends along the shorter
  // arc.
  Quat bb = glm::dot(a, b) < 0.0f ? -b : b;
  Quat r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t);
  return glm::normalize(r);
}

Vec3 slerp_direction(Vec3 from, Vec3 to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  float lf = glm::length(from), lt = glm::length(to);
  if (lf < 1e-9f || lt < 1e-9f) return from + (to - from) * t;
  Vec3 a = from / lf, b = to / lt;
  float d = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
  float theta = std::acos(d) * t;
  // The part of b at right angles to a. From (2,0,0) to (0,4,0) at t 0.5, theta is 45 degrees and
  // the length 3.
  Vec3 rel = b - a * d;
  if (glm::length(rel) < 1e-6f) return glm::mix(from, to, t);
  rel = glm::normalize(rel);
  float len = lf + (lt - lf) * t;
  return (a * std::cos(theta) + rel * std::sin(theta)) * len;
}

float delta_angle(float from, float to) {
  // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 350 to 10
  // gives -340, then 20.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

float inverse_lerp(float a, float b, float value) {
  if (a == b) return 0.0f;
  return std::clamp((value - a) / (b - a), 0.0f, 1.0f);
}

float move_towards(float current, float target, float max_delta) {
  if (std::abs(target - current) <= max_delta) return target;
  return current + (target > current ? max_delta : -max_delta);
}

}  // namespace engine
