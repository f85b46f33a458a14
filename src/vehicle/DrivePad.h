// The game controller's side of the driving actions: which stick half, trigger or button (one
// or two each) drives each action, as the player's settings bind them. Sticks and triggers
// give their travel, so a remapped trigger still throttles gently; ControlMode reads the
// values, the level manager the presses.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/Input.h"
#include "vehicle/DriveKeys.h"

namespace engine {

enum class PadControl {
  Unknown,
  A,  // confirms on every screen: never bound
  B,  // goes back on every screen: never bound
  X,
  Y,
  LB,
  RB,
  Back,
  Start,
  LS,  // the left stick pressed in
  RS,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  StickLeft,  // the left stick's halves
  StickRight,
  StickUp,
  StickDown,
  LT,
  RT,
  Count
};

// Stick travel (share of full) ignored around the centre.
inline constexpr float kPadStickDeadZone = 0.1f;

// "RT", "StickLeft", "DpadUp", ... (the names the settings store) and back; nullopt for unknown names.
std::optional<PadControl> pad_control_from_name(std::string_view name);
std::string_view pad_control_name(PadControl control);
// How far `control` is pushed, 0..1: a button 0 or 1, a trigger its travel, a stick half its
// travel past the dead zone. 0 with no controller connected.
float pad_value(const Gamepad& pad, PadControl control);
// The first control pushed past half-way in this frame (not in the previous one); Unknown: none.
PadControl pad_control_pressed(const Input& input);

struct DrivePad {
  static constexpr size_t kActions = DriveKeys::kActions;
  // Share of travel a stick or trigger must pass to count as a press.
  static constexpr float kPressed = 0.5f;
  // PadControl::Unknown marks an empty second slot. In DriveAction's order.
  std::array<std::array<PadControl, 2>, kActions> controls = {{{PadControl::StickLeft, PadControl::DpadLeft},
                                                               {PadControl::StickRight, PadControl::DpadRight},
                                                               {PadControl::RT, PadControl::Unknown},
                                                               {PadControl::LT, PadControl::Unknown},
                                                               {PadControl::X, PadControl::Unknown},
                                                               {PadControl::Y, PadControl::Unknown},
                                                               {PadControl::Start, PadControl::Unknown},
                                                               {PadControl::RB, PadControl::Unknown}}};

  const std::array<PadControl, 2>& of(DriveAction a) const { return controls[static_cast<size_t>(a)]; }
  // The larger travel of the action's controls, 0..1.
  float value(const Gamepad& pad, DriveAction a) const;
  // A control of the action passed half-way in this frame.
  bool pressed(const Input& in, DriveAction a) const;
};

}  // namespace engine
