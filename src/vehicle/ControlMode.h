// The global mobile control mode and the combined driver input: keyboard (arrows and
// WASD, Space brakes) and the game controller drive in every mode; the HUD controls
// of the current mode add their touches.
#pragma once

#include "vehicle/DriveInput.h"

namespace engine {

class Input;

// The package's numbering of the mobile control modes.
enum class MobileControl : int { TouchButtons = 0, Tilt = 1, SteeringWheel = 2, Joystick = 3 };

class ControlMode {
 public:
  // The current global mode as the package numbers it (0..3; other values are kept as set).
  static int current();
  static void set_current(int mode);

  // Driver input from the keyboard and game controller plus the HUD controls of the current mode.
  static DriveInput read(const Input& input);
};

}  // namespace engine
