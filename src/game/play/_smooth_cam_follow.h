// A chase-camera rig: every physics step it moves its own object towards the target's
// position and turns it towards the target's heading, so a camera placed under it
// trails the target. Turning stops while the target spins fast, and the rig's up
// direction follows the target's tilt slowly. In the gameplay scene it follows the
// car in play, only while `en` is set and the level is neither won nor lost.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class RigidBody;
class SceneObject;
}  // namespace engine

namespace game {

class _smooth_cam_follow : public engine::Component {
 public:
  // The followed object and its rigid body (read in velocity mode).
  engine::Ref<engine::SceneObject> m_Target;
  engine::Ref<engine::RigidBody> targetRigidbody;
  // Position follow rate, per second.
  float m_MoveSpeed = 3.0f;
  // Rotation follow rate, per second.
  float m_TurnSpeed = 1.0f;
  // Rate at which the rig's up follows the target's, per second; 0 or less keeps world up.
  float m_RollSpeed = 0.2f;
  // Head along the target's velocity instead of its facing.
  bool m_FollowVelocity = false;
  // Keep the vertical part of the heading (pitch with the target).
  bool m_FollowTilt = true;
  // Spin rate (degrees per second) at or above which turning stops; 0 or less: no limit.
  float m_SpinTurnLimit = 90.0f;
  // Speed (m/s) above which the velocity gives the heading in velocity mode.
  float m_TargetVelocityLowerLimit = 4.0f;
  // Smoothing time of the turn amount in velocity mode, seconds.
  float m_SmoothTurnTime = 0.2f;
  // State: the target's heading at the previous step (degrees), the turning factor (0..1),
  // the rate variable of its smoothing, and the rig's current up direction.
  float m_LastFlatAngle = 0.0f;
  float m_CurrentTurnAmount = 0.0f;
  float m_TurnSpeedVelocityChange = 0.0f;
  engine::Vec3 m_RollUp = engine::kWorldUp;
  // Enable switch in the gameplay scene.
  bool en = false;
  // A scene setting the behaviour does not use.
  std::string player;

  // In the gameplay scene: follows the car in play.
  void on_start() override;
  const engine::FieldTable* fields() const override;
  // The follow step with the physics time step.
  void on_fixed_update() override;

  // One follow step of `dt` seconds, gates included.
  void follow_step(float dt);

  // Critically damped spring step of `current` towards `target` over `dt` seconds, with
  // `velocity` as its rate variable and `smooth_time` seconds (at least 0.0001); never overshoots.
  static float smooth(float current, float target, float& velocity, float smooth_time, float dt);

 private:
  bool gated() const;
};

}  // namespace game
