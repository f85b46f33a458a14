/*
 * Stores placement relative to the parent and derives world values on each call by walking up the
 * parents, so nothing needs refreshing when an ancestor moves. World setters convert back into the
 * parent's space before storing.
 */
#include "engine/Transform.h"

#include "engine/SceneObject.h"

namespace engine {

Mat4 Transform::local_matrix() const {
  // Applied to a point from right to left: scale, then rotation, then translation.
  Mat4 m = glm::translate(Mat4(1.0f), position_) * glm::mat4_cast(rotation_);
  return glm::scale(m, scale_);
}

Mat4 Transform::world_matrix() const {
  Mat4 local = local_matrix();
  if (const SceneObject* p = owner_.parent()) return p->transform().world_matrix() * local;
  return local;
}

Vec3 Transform::position() const {
  // The parent's scale counts: under an unrotated root at x = 10 with scale 2, local x = 1 gives
  // world x = 12.
  if (const SceneObject* p = owner_.parent()) return p->transform().transform_point(position_);
  return position_;
}

void Transform::set_position(Vec3 p) {
  if (const SceneObject* parent = owner_.parent())
    position_ = parent->transform().inverse_transform_point(p);
  else
    position_ = p;
}

Quat Transform::rotation() const {
  if (const SceneObject* p = owner_.parent()) return glm::normalize(p->transform().rotation() * rotation_);
  return rotation_;
}

void Transform::set_rotation(Quat q) {
  if (const SceneObject* p = owner_.parent())
    rotation_ = glm::normalize(glm::inverse(p->transform().rotation()) * q);
  else
    rotation_ = glm::normalize(q);
}

void Transform::set_position_and_rotation(Vec3 p, Quat q) {
  set_position(p);
  set_rotation(q);
}

void Transform::look_at(Vec3 target, Vec3 up) {
  Vec3 dir = target - position();
  // With the target at the object's own position there is no direction to face, so the rotation
  // stays.
  if (glm::length(dir) < 1e-6f) return;
  set_rotation(look_rotation(dir, up));
}

void Transform::rotate_around(Vec3 point, Vec3 axis, float degrees) {
  Quat q = angle_axis_degrees(degrees, axis);
  set_position(point + q * (position() - point));
  set_rotation(q * rotation());
}

// Multiplying on the right turns about the object's own axes, not the parent's.
void Transform::rotate(Vec3 euler) { rotation_ = glm::normalize(rotation_ * euler_degrees(euler)); }

Vec3 Transform::transform_point(Vec3 local) const { return Vec3(world_matrix() * Vec4(local, 1.0f)); }

Vec3 Transform::inverse_transform_point(Vec3 world) const {
  return Vec3(glm::inverse(world_matrix()) * Vec4(world, 1.0f));
}

}  // namespace engine
