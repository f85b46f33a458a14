#include "physics/ConfigurableJoint.h"

#include "engine/SceneObject.h"
#include "physics/RigidBody.h"

namespace engine {

void ConfigurableJoint::place() {
  RigidBody* body = connected_body.get();
  if (!body) return;
  const Transform& carrier = body->object().transform();
  if (object().parent() == &body->object() && carrier.local_scale() == Vec3(1.0f)) {
    // Carried by its own parent (a car's shell): the place is fixed in the parent's frame, set
    // exactly, so the body's compound sees an unchanged child and keeps its shapes.
    transform().set_local_position(connected_anchor - anchor);
    transform().set_local_rotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
    return;
  }
  const Quat q = carrier.rotation();
  // Scale is ignored, like the colliders': anchors are metres.
  const Vec3 p = carrier.position() + q * connected_anchor - q * anchor;
  transform().set_position_and_rotation(p, q);
}

void ConfigurableJoint::on_start() { place(); }

void ConfigurableJoint::on_late_update() { place(); }

}  // namespace engine
