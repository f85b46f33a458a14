// The car controller: a raycast vehicle on the rigid body of its object, with four
// wheel colliders, four wheel transforms that follow them, a centre-of-mass object,
// and an engine that must be started. Each physics step it reads the driver input
// (ControlMode::read, unless a driver override is set) and applies motor, brake and
// steering. Tuned for precise parking: low top speeds, a tight turning circle,
// strong brakes, no drifting.
//
// Gears: the brake pedal brakes while rolling forward and engages reverse at (or near)
// a standstill; the gas pedal in reverse brakes first, then drives forward. The motor
// fades out over the last 2.5 km/h below the top speed of the gear. Steering turns the
// front wheels with Ackermann geometry; max_steer_degrees is the inner wheel's lock,
// reduced and slowed with speed. With no pedal the car coasts with light rolling
// resistance and holds still once stopped. A car on its side or roof for over a second,
// or 30 m below where it started, is frozen (kinematic) and logged once.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "vehicle/DriveInput.h"

namespace engine {

class AudioSource;
class RigidBody;
class SceneObject;
class WheelCollider;

enum WheelIndex { FrontLeft = 0, FrontRight = 1, RearLeft = 2, RearRight = 3 };

class CarController : public Component {
 public:
  CarController();
  ~CarController() override;

  // Handling settings (validated when content loads).
  float max_forward_kmh = 30.0f;
  float max_reverse_kmh = 15.0f;
  float motor_force = 4200.0f;   // N at the driven wheels
  float brake_force = 9000.0f;   // N
  float max_steer_degrees = 38.0f;
  float steer_speed = 3.0f;      // full lock per second, share of max steer

  std::array<Ref<WheelCollider>, 4> wheel_colliders;  // FrontLeft, FrontRight, RearLeft, RearRight
  std::array<Ref<SceneObject>, 4> wheel_transforms;
  Ref<SceneObject> center_of_mass;
  Ref<AudioSource> engine_sound;  // pitch follows the wheels' speed

  // Starts the engine; the car only drives while it runs.
  void start_engine();
  // Starts a stopped engine, stops a running one.
  void toggle_engine();
  bool engine_running() const { return engine_running_; }

  // The inputs applied in the last step.
  float throttle_input() const { return throttle_; }
  // Above 0 while the brake pedal brakes (not while it reverses).
  float brake_input() const { return brake_; }
  float steer_input() const { return steer_; }
  // 1 driving forward, -1 reversing (in reverse gear or rolling backwards), from gear and motion.
  int direction() const { return direction_; }
  // Signed speed along the car's forward axis, km/h.
  float speed_kmh() const;
  // Set while the car lies on its side or roof, or has fallen below the world.
  bool flipped() const { return flipped_; }
  // After a respawn: clears the flipped flag, takes the current height as the new start and
  // lets the frozen car drive again.
  void clear_flipped();

  // Replaces the controls' input for the next steps (the autopilot); nullopt returns to the controls.
  void set_driver_override(std::optional<DriveInput> input) { override_ = input; }

  void on_start() override;
  void on_fixed_update() override;
  void on_late_update() override;
  void on_disable() override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  bool engine_running_ = false;
  float throttle_ = 0.0f, brake_ = 0.0f, steer_ = 0.0f;
  int direction_ = 1;
  bool flipped_ = false;
  std::optional<DriveInput> override_;
};

}  // namespace engine
