// A joint that holds its object at `connected_anchor` in the connected body's space
// (our cars carry the body shell on one above the chassis: raising the connected
// anchor raises the shell). Locked in every axis: the joint places, it does not swing.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class RigidBody;

class ConfigurableJoint : public Component {
 public:
  Ref<RigidBody> connected_body;
  Vec3 anchor{0.0f};            // local to this object
  Vec3 connected_anchor{0.0f};  // local to the connected body's object; may be changed at run time
  // Places the object now: rotation of the connected body's object, `anchor` on `connected_anchor`.
  void place();
  void on_start() override;
  void on_late_update() override;
};

}  // namespace engine
