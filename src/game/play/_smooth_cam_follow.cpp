/*
 * Moves its object after a target and turns it to the target's heading, one fixed step at a time.
 * In the play scene `on_start` takes the manager's car as the target; in other scenes the target
 * already set is kept. Each step first chooses a heading and a turn strength, then moves, then
 * rotates. The turn strength, its velocity, the last flat angle and the roll direction carry over
 * between steps, so steps must run in order.
 */
#include "game/play/_smooth_cam_follow.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/FieldTable.h"
#include "engine/SceneObject.h"
#include "game/play/GameManager.h"
#include "physics/RigidBody.h"

namespace game {
namespace {

constexpr float kRadiansToDegrees = 57.29578f;
// Reaction times of the turn amount: quick to drop when the target spins, slow to come back.
constexpr float kTurnDropSeconds = 0.1f;
constexpr float kTurnReturnSeconds = 1.0f;

bool in_gameplay_scene(const engine::Engine& engine) {
  const engine::Scene* scene = engine.active_scene();
  return scene && scene->name() == "GamePlay";
}

}  // namespace

// A critically damped spring without overshoot. `velocity` is the caller's state and must be
// passed back unchanged on the next call.
float _smooth_cam_follow::smooth(float current, float target, float& velocity, float smooth_time, float dt) {
  // Keeps the division below finite when the smoothing time is zero.
  const float t = std::max(0.0001f, smooth_time);
  const float omega = 2.0f / t;
  const float x = omega * dt;
  // Approximates exp(-x) cheaply. With a time of 0.1 and dt = 0.02, x is 0.4 and e about 0.67, so
  // a value of 1 heading for 0 from rest becomes about 0.94.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float d = (velocity + omega * change) * dt;
  velocity = (velocity - omega * d) * e;
  float result = target + (change + d) * e;
  // Past the target, seen from where it started: stop on it.
  if ((target - current > 0.0f) == (result > target)) {
    result = target;
    // Clearing the speed keeps the next call from carrying on past the target.
    velocity = 0.0f;
  }
  return result;
}

void _smooth_cam_follow::on_start() {
  if (!in_gameplay_scene(engine())) return;
  GameManager* manager = GameManager::_instance.get();
  engine::SceneObject* car = manager ? manager->_vehicles.get() : nullptr;
  // With no car the reference is emptied, and `gated` then holds the rig still.
  m_Target = car ? car->ref() : engine::Ref<engine::SceneObject>();
  engine::RigidBody* body = car ? car->get_component<engine::RigidBody>() : nullptr;
  targetRigidbody = body ? body->ref<engine::RigidBody>() : engine::Ref<engine::RigidBody>();
}

void _smooth_cam_follow::on_fixed_update() { follow_step(engine().time().fixed_delta()); }

bool _smooth_cam_follow::gated() const {
  // The switch and the level outcome count only in the play scene; elsewhere a target is enough.
  if (in_gameplay_scene(engine())) {
    if (!en) return true;
    if (const GameManager* manager = GameManager::_instance.get(); manager && (manager->isFailed || manager->isCompleted))
      return true;
  }
  return !m_Target;
}

void _smooth_cam_follow::follow_step(float dt) {
  // Passing the gate guarantees a target for the dereference below, and a positive dt is needed
  // because the spin is divided by it.
  if (gated() || dt <= 0.0f) return;
  engine::Transform& target = m_Target->transform();
  engine::Transform& rig = transform();

  engine::Vec3 target_forward = target.forward();
  engine::Vec3 target_up = target.up();
  if (m_FollowVelocity) {
    if (const engine::RigidBody* body = targetRigidbody.get()) {
      const engine::Vec3 v = body->velocity();
      // At low speed the direction of travel is mostly noise, and a zero vector cannot be
      // normalised, so the target's own forward is kept.
      if (glm::length(v) > m_TargetVelocityLowerLimit) target_forward = glm::normalize(v);
    }
    target_up = engine::kWorldUp;
    m_CurrentTurnAmount = smooth(m_CurrentTurnAmount, 1.0f, m_TurnSpeedVelocityChange, m_SmoothTurnTime, dt);
  } else {
    // Heading on the ground plane: 0 degrees along +z, 90 along +x.
    const float flat_angle = std::atan2(target_forward.x, target_forward.z) * kRadiansToDegrees;
    if (m_SpinTurnLimit > 0.0f) {
      const float spin = std::fabs(engine::delta_angle(m_LastFlatAngle, flat_angle)) / dt;
      // The ends are reversed so that faster spin gives less turning. With a limit of 90 degrees a
      // second the result is 0 at 90, 0.5 at 78.75 and 1 at 67.5.
      const float desired = engine::inverse_lerp(m_SpinTurnLimit, m_SpinTurnLimit * 0.75f, spin);
      const float reaction = m_CurrentTurnAmount > desired ? kTurnDropSeconds : kTurnReturnSeconds;
      m_CurrentTurnAmount = smooth(m_CurrentTurnAmount, desired, m_TurnSpeedVelocityChange, reaction, dt);
    } else {
      m_CurrentTurnAmount = 1.0f;
    }
    m_LastFlatAngle = flat_angle;
  }

  const engine::Vec3 p = rig.position();
  // Capped at the full distance so that a long step cannot overshoot the target.
  rig.set_position(p + (target.position() - p) * std::min(1.0f, dt * m_MoveSpeed));

  if (!m_FollowTilt) {
    target_forward.y = 0.0f;
    // A heading straight up or down leaves only rounding noise: keep the rig's own heading.
    if (glm::dot(target_forward, target_forward) < std::numeric_limits<float>::epsilon()) target_forward = rig.forward();
  }
  // Uses the roll direction from the previous step, as it is updated only on the next line.
  const engine::Quat wanted = engine::look_rotation(target_forward, m_RollUp);
  m_RollUp = m_RollSpeed > 0.0f ? engine::slerp_direction(m_RollUp, target_up, m_RollSpeed * dt) : engine::kWorldUp;
  const float turn = std::clamp(m_TurnSpeed * m_CurrentTurnAmount * dt, 0.0f, 1.0f);
  rig.set_rotation(engine::nlerp(rig.rotation(), wanted, turn));
}

const engine::FieldTable* _smooth_cam_follow::fields() const {
  using engine::FieldTable;
  using T = _smooth_cam_follow;
  // The turn amount, its velocity, the last angle and the roll direction are left out, being
  // working state and not settings.
  static const FieldTable table("_smooth_cam_follow",
                                {
                                    FieldTable::field<T>("m_Target", &T::m_Target),
                                    FieldTable::field<T>("m_MoveSpeed", &T::m_MoveSpeed),
                                    FieldTable::field<T>("m_TurnSpeed", &T::m_TurnSpeed),
                                    FieldTable::field<T>("m_RollSpeed", &T::m_RollSpeed),
                                    FieldTable::field<T>("m_FollowVelocity", &T::m_FollowVelocity),
                                    FieldTable::field<T>("m_FollowTilt", &T::m_FollowTilt),
                                    FieldTable::field<T>("m_SpinTurnLimit", &T::m_SpinTurnLimit),
                                    FieldTable::field<T>("m_TargetVelocityLowerLimit", &T::m_TargetVelocityLowerLimit),
                                    FieldTable::field<T>("m_SmoothTurnTime", &T::m_SmoothTurnTime),
                                    FieldTable::field<T>("en", &T::en),
                                    FieldTable::field<T>("player", &T::player),
                                });
  return &table;
}

}  // namespace game
