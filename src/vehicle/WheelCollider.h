// A wheel of a car: radius, suspension and camber, simulated by the car controller's
// raycast vehicle. Its world pose (spin, steer, suspension travel, camber) is what
// the wheel's visual transform follows. The wheel object's position in the car (read
// when the car controller starts) is the wheel centre under the car's resting weight.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class WheelCollider : public Component {
 public:
  WheelCollider() : Component(DataOnly{}) {}
  float radius = 0.34f;              // metres, > 0
  float width = 0.24f;               // metres
  float suspension_travel = 0.18f;   // metres the wheel can move, > 0
  float suspension_stiffness = 40.0f;
  float damping = 4.0f;
  float friction = 2.2f;
  // Tilt of the wheel's top inwards (negative) or outwards (positive), degrees.
  float camber_degrees = 0.0f;
  bool steers = false;
  bool driven = false;

  // Filled by the car controller after each physics step.
  Vec3 world_position() const { return world_position_; }
  Quat world_rotation() const { return world_rotation_; }
  bool grounded() const { return grounded_; }
  float rpm() const { return rpm_; }

 private:
  friend class CarController;
  Vec3 world_position_{0.0f};
  Quat world_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool grounded_ = false;
  float rpm_ = 0.0f;
};

// Checks a wheel's fields (radius, width, travel, stiffness > 0; damping, friction >= 0;
// camber within -30..30 degrees); on failure `why` names the field.
bool validate_wheel_collider(const WheelCollider& wheel, std::string& why);

}  // namespace engine
