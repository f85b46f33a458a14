/*
 * Keeps an object fixed to a connected body by copying its rotation and lining up both anchors, at
 * start and again on each late update.
 */
#include "physics/ConfigurableJoint.h"

#include "engine/SceneObject.h"
#include "physics/RigidBody.h"

namespace engine {

void ConfigurableJoint::place() {
  RigidBody* body = connected_body.get();
  // With no body connected, the object stays where it is.
  if (!body) return;
  const Transform& carrier = body->object().transform();
  const Quat q = carrier.rotation();
  // Scale is ignored, like the colliders': anchors are metres.
  const Vec3 p = carrier.position() + q * connected_anchor - q * anchor;
  transform().set_position_and_rotation(p, q);
}

void ConfigurableJoint::on_start() { place(); }

void ConfigurableJoint::on_late_update() { place(); }

}  // namespace engine
