// The placement of a scene object: local position, rotation and scale relative to
// its parent, and the derived world values. Forward is local +z, up +y, right +x.
#pragma once

#include "engine/Math.h"

namespace engine {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}

  Vec3 local_position() const { return position_; }
  void set_local_position(Vec3 p) { position_ = p; }
  Quat local_rotation() const { return rotation_; }
  void set_local_rotation(Quat q) { rotation_ = glm::normalize(q); }
  Vec3 local_scale() const { return scale_; }
  void set_local_scale(Vec3 s) { scale_ = s; }

  // World position in metres.
  Vec3 position() const;
  void set_position(Vec3 p);
  // World rotation.
  Quat rotation() const;
  void set_rotation(Quat q);
  void set_position_and_rotation(Vec3 p, Quat q);

  Vec3 forward() const { return rotation() * kWorldForward; }
  Vec3 up() const { return rotation() * kWorldUp; }
  Vec3 right() const { return rotation() * kWorldRight; }

  // Turns so that forward points at `target` (world), keeping `up` as near to up as possible.
  void look_at(Vec3 target, Vec3 up = kWorldUp);
  // Rotates about the world axis through `point` by `degrees`, moving and turning.
  void rotate_around(Vec3 point, Vec3 axis, float degrees);
  // Rotates by Euler degrees in local space.
  void rotate(Vec3 euler);

  // Local-to-world matrix including scale.
  Mat4 world_matrix() const;
  Mat4 local_matrix() const;
  // Transforms a local point to world space.
  Vec3 transform_point(Vec3 local) const;
  Vec3 inverse_transform_point(Vec3 world) const;

 private:
  SceneObject& owner_;
  Vec3 position_{0.0f};
  Quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 scale_{1.0f};
};

}  // namespace engine
