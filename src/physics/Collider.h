// Colliders: shapes attached to scene objects. A collider under a rigid body (on its
// object or any descendant) is part of that body's compound shape; a collider with
// no rigid body above it is static level geometry. Triggers sense overlaps only.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class ColliderShape { Box, Sphere, Capsule, Cylinder, ConvexHull };

class Collider : public Component {
 public:
  bool is_trigger = false;
  Vec3 center{0.0f};  // offset from the object's origin, local metres
  float friction = 0.6f;
  float restitution = 0.0f;
  virtual ColliderShape shape() const = 0;
};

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
