// What a driver asks of the car in one physics step, whoever the driver is (keyboard,
// game controller, the HUD controls of the current control mode, the autopilot).
#pragma once

namespace engine {

struct DriveInput {
  float throttle = 0.0f;  // 0..1, the gas pedal
  float brake = 0.0f;     // 0..1, the brake pedal; held at a standstill it reverses
  float steer = 0.0f;     // -1 (full left) .. 1 (full right)
};

}  // namespace engine
