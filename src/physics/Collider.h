// Colliders: shapes attached to scene objects. A collider under a rigid body (on its
// object or any descendant) is part of that body's compound shape; a collider with
// no rigid body above it is static level geometry. Triggers sense overlaps only.
// Sizes are the collider's own fields in metres: the scale of objects is ignored.
// A collider's shape is built from its fields when it is enabled (read at the next
// physics step, as is a static collider's placement: static geometry never moves);
// change fields, then disable and enable it again to rebuild.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class ColliderShape { Box, Sphere, Capsule, Cylinder, ConvexHull };

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool is_trigger = false;
  Vec3 center{0.0f};  // offset from the object's origin, local metres
  float friction = 0.6f;     // >= 0; a rigid body uses its first collider's friction and restitution
  float restitution = 0.0f;  // 0..1
  virtual ColliderShape shape() const = 0;

  // The physics back end's data for this collider, opaque here (see PhysicsInternal.h).
  struct Impl;

  void on_enable() override;
  void on_disable() override;

 private:
  friend struct PhysicsBackEnd;
  std::unique_ptr<Impl> impl_;
};

// Checks a collider's fields (sizes, radii, hull points, friction, restitution); on failure
// `why` names the field ("BoxCollider.size.x must be > 0, got -1").
bool validate_collider(const Collider& collider, std::string& why);

class BoxCollider : public Collider {
 public:
  Vec3 size{1.0f};  // full extents, metres
  ColliderShape shape() const override { return ColliderShape::Box; }
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  ColliderShape shape() const override { return ColliderShape::Sphere; }
};

// Upright along local y: `height` includes the two caps.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  ColliderShape shape() const override { return ColliderShape::Capsule; }
};

// Upright along local y: x is the diameter, y the height (cones use a hull).
class CylinderCollider : public Collider {
 public:
  Vec3 size{1.0f, 1.0f, 1.0f};
  ColliderShape shape() const override { return ColliderShape::Cylinder; }
};

class ConvexHullCollider : public Collider {
 public:
  std::vector<Vec3> points;  // local metres
  ColliderShape shape() const override { return ColliderShape::ConvexHull; }
};

}  // namespace engine
