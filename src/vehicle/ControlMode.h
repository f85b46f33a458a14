// The global mobile control mode and the combined driver input: the keyboard and the game
// controller drive in every mode, through the keys and controls the player's settings bind;
// the HUD controls of the current mode add their touches.
#pragma once

#include "vehicle/DriveInput.h"
#include "vehicle/DriveKeys.h"
#include "vehicle/DrivePad.h"

namespace engine {

class Input;
class PedalButton;
class SteeringWheelControl;
class JoystickControl;
class ControlModeVisibility;

// The package's numbering of the mobile control modes.
enum class MobileControl : int { TouchButtons = 0, Tilt = 1, SteeringWheel = 2, Joystick = 3 };

class ControlMode {
 public:
  // The current global mode as the package numbers it (0..3; other values are kept as set).
  static int current();
  static void set_current(int mode);
  // Back to a new process's state: touch buttons, and no widget listed (for a fresh engine in
  // the same process; game::RunState::reset calls it).
  static void reset();

  // Driver input from the keyboard and game controller plus the HUD controls of the current mode.
  static DriveInput read(const Input& input);

  // The keys of the driving actions (the player's settings); defaults until set.
  static const DriveKeys& keys();
  static void set_keys(const DriveKeys& keys);
  // The game controller's controls of the driving actions (the player's settings); defaults until set.
  static const DrivePad& pad();
  static void set_pad(const DrivePad& pad);
  // A key or a controller control of `action` went down in this frame.
  static bool pressed(const Input& input, DriveAction action);
  // Share of full lock the keys and the controller's stick give, 0.5..2 (1 as designed); clamped.
  static float steering_sensitivity();
  static void set_steering_sensitivity(float s);

  // Per axis the input of larger magnitude, clamped to the axis' range.
  static DriveInput combine(const DriveInput& a, const DriveInput& b);

  // Game controller stick travel (share of full) ignored around the centre.
  static constexpr float kStickDeadZone = kPadStickDeadZone;
  // Sideways device tilt (g) that gives full lock in tilt mode, and the tilt ignored around level.
  static constexpr float kTiltFullLock = 0.5f;
  static constexpr float kTiltDeadZone = 0.05f;

  // HUD widgets announce themselves while enabled so read() finds them without a search.
  static void add_control(PedalButton& pedal);
  static void remove_control(PedalButton& pedal);
  static void add_control(SteeringWheelControl& wheel);
  static void remove_control(SteeringWheelControl& wheel);
  static void add_control(JoystickControl& joystick);
  static void remove_control(JoystickControl& joystick);
  // Visibility switches stay listed while hidden so set_current can show them at once.
  static void add_visibility(ControlModeVisibility& visibility);
  static void remove_visibility(ControlModeVisibility& visibility);
};

}  // namespace engine
