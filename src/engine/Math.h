// Vectors and rotations for every layer: glm, with the game's conventions.
// World axes: x right, y up, z forward (a heading of 0 degrees looks along +z).
#pragma once

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kWorldUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kWorldForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kWorldRight{1.0f, 0.0f, 0.0f};

// The rotation that looks along `forward` with `up` as near to up as possible; identity for a zero forward.
Quat look_rotation(Vec3 forward, Vec3 up = kWorldUp);

// Rotation from Euler angles in degrees, applied z, then x, then y (yaw last).
Quat euler_degrees(Vec3 degrees);
// Euler angles in degrees (x pitch, y yaw, z roll) of a rotation, inverse of euler_degrees.
Vec3 to_euler_degrees(const Quat& q);

// Rotation of `degrees` about `axis` (need not be normalised).
Quat angle_axis_degrees(float degrees, Vec3 axis);

// Linear interpolation of rotations, normalised; t clamped to 0..1.
Quat nlerp(const Quat& a, const Quat& b, float t);

// Spherical interpolation of directions; t clamped to 0..1.
Vec3 slerp_direction(Vec3 from, Vec3 to, float t);

// Shortest signed difference from `from` to `to` in degrees, in -180..180.
float delta_angle(float from, float to);

// (value - a) / (b - a) clamped to 0..1; 0 when a == b.
float inverse_lerp(float a, float b, float value);

// Moves `current` towards `target` by at most `max_delta`.
float move_towards(float current, float target, float max_delta);

}  // namespace engine
