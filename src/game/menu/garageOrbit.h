// The garage camera: turns the menu camera around its parent (the pivot at the car on
// display) from one-finger swipes while orbiting is switched on, lets a swipe run on
// with decaying speed, turns slowly by itself while no finger moves, keeps the pitch
// within limits and remembers the angles in the store ("XAIX", "YAIX", "DISTANCE").
// Angles in degrees; the menu controller eases `offset` while the garage is open.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Transform;
}

namespace game {

class garageOrbit : public engine::Component {
 public:
  // Degrees per second of the idle turn, and the pitch band the idle turn eases into.
  static constexpr float kIdleTurn = 2.0f;
  static constexpr float kIdlePitchMin = 20.0f;
  static constexpr float kIdlePitchMax = 25.0f;

  // Point in the pivot's rotated frame the camera sits at before `distance` is applied.
  engine::Vec3 offset{0.0f, 0.0f, -1.0f};
  // The car on display; without one the camera stays where it is.
  engine::Ref<engine::SceneObject> target;
  // Metres subtracted from offset.z before rotating.
  float distance = 6.0f;
  float xSpeed = 120.0f;
  float ySpeed = 120.0f;
  float yMinLimit = -20.0f;
  float yMaxLimit = 80.0f;
  // Damping rate of the swipe velocities, per second.
  float smoothTime = 2.0f;
  float rotationYAxis = 0.0f;
  float rotationXAxis = 0.0f;
  // Degrees added to the yaw (subtracted from the pitch) per frame.
  float velocityX = 0.0f;
  float velocityY = 0.0f;
  // Stored and restored under "DISTANCE"; nothing else uses it.
  float tDistance = 0.0f;
  // Restore the angles at start and store them when disabled.
  bool saveEn = true;
  // Swipes turn the camera only while true (false after start).
  bool orbitEn = false;
  // x: starting pitch, y: starting yaw (replaced by the stored angles).
  engine::Vec3 defaultAngle{22.0f, 200.0f, 0.0f};
  // True in a frame without a moving finger.
  bool isRotate = false;

  void on_start() override;
  void on_update() override;
  void on_disable() override;

  // Switches orbiting by touch on or off (a control of the garage).
  void isDrag(int value);
  // `angle` brought into -360..360 once, then clamped to [min, max].
  static float ClampAngle(float angle, float min, float max);

  const engine::MethodTable* methods() const override;
  const engine::FieldTable* fields() const override;
};

}  // namespace game
