// What a component learns about a physics contact: the other collider, its scene
// object, the object of the rigid body it belongs to, and the contact points.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class Component;
class SceneObject;

struct ContactPoint {
  Vec3 point{0.0f};   // world position, metres
  Vec3 normal{0.0f};  // world normal pointing from the other collider towards this one
  float separation = 0.0f;
};

struct Contact {
  Ref<Component> other_collider;       // the other side's collider component
  Ref<SceneObject> other_object;       // the scene object of that collider
  Ref<SceneObject> other_body_object;  // the object of the rigid body it belongs to (same as other_object when none)
  std::vector<ContactPoint> points;    // empty for triggers
  Vec3 relative_velocity{0.0f};
};

}  // namespace engine
