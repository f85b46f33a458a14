/*
 * Turns the state of a game controller into values for the driving actions. pad_value reads one
 * control as a travel of 0..1, DrivePad::value takes the larger of an action's two controls, and a
 * press is a value that reaches kPressed in this frame after being below it in the previous one.
 * No state is kept here: Input supplies both frames.
 */
#include "vehicle/DrivePad.h"

#include <algorithm>

namespace engine {
namespace {

// Indexed by PadControl's value, so the order must follow the enum. Settings store these names, so
// changing one makes stored bindings unreadable.
constexpr std::array<std::string_view, static_cast<size_t>(PadControl::Count)> kNames = {
    "Unknown", "A",        "B",        "X",         "Y",         "LB",         "RB",
    "Back",    "Start",    "LS",       "RS",        "DpadUp",    "DpadDown",   "DpadLeft",
    "DpadRight", "StickLeft", "StickRight", "StickUp", "StickDown", "LT", "RT"};

// Rescales what lies past the dead zone so that travel starts from 0 without a jump: 0.1 gives 0,
// 0.55 gives 0.5 and 1 gives 1. Negative input, the stick's other half, gives 0.
float past_dead_zone(float v) {
  return v <= kPadStickDeadZone ? 0.0f : std::min(1.0f, (v - kPadStickDeadZone) / (1.0f - kPadStickDeadZone));
}

float button(bool held) { return held ? 1.0f : 0.0f; }

}  // namespace

std::optional<PadControl> pad_control_from_name(std::string_view name) {
  // Starts at 1, so the name "Unknown" gives nullopt like a name not in the table. Case matters.
  for (size_t i = 1; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<PadControl>(i);
  return std::nullopt;
}

// The value indexes the table directly, so Count must not be passed.
std::string_view pad_control_name(PadControl control) { return kNames[static_cast<size_t>(control)]; }

float pad_value(const Gamepad& g, PadControl control) {
  if (!g.connected) return 0.0f;
  switch (control) {
    case PadControl::Unknown:
    case PadControl::Count: return 0.0f;
    case PadControl::A: return button(g.south);
    case PadControl::B: return button(g.east);
    case PadControl::X: return button(g.west);
    case PadControl::Y: return button(g.north);
    case PadControl::LB: return button(g.left_shoulder);
    case PadControl::RB: return button(g.right_shoulder);
    case PadControl::Back: return button(g.back);
    case PadControl::Start: return button(g.start);
    case PadControl::LS: return button(g.left_stick_click);
    case PadControl::RS: return button(g.right_stick_click);
    case PadControl::DpadUp: return button(g.dpad_up);
    case PadControl::DpadDown: return button(g.dpad_down);
    case PadControl::DpadLeft: return button(g.dpad_left);
    case PadControl::DpadRight: return button(g.dpad_right);
    // Each half reads its own sign of the axis: x = -0.55 gives StickLeft 0.5 and StickRight 0.
    case PadControl::StickLeft: return past_dead_zone(-g.left_stick.x);
    case PadControl::StickRight: return past_dead_zone(g.left_stick.x);
    case PadControl::StickUp: return past_dead_zone(g.left_stick.y);
    case PadControl::StickDown: return past_dead_zone(-g.left_stick.y);
    // Triggers have no dead zone; their travel is only kept within 0..1.
    case PadControl::LT: return std::clamp(g.left_trigger, 0.0f, 1.0f);
    case PadControl::RT: return std::clamp(g.right_trigger, 0.0f, 1.0f);
  }
  return 0.0f;
}

// When several controls go down in one frame, the first in enum order wins. A and B are reported
// too, so a caller that must not bind them has to refuse them itself.
PadControl pad_control_pressed(const Input& input) {
  for (size_t i = 1; i < static_cast<size_t>(PadControl::Count); ++i) {
    const auto c = static_cast<PadControl>(i);
    if (pad_value(input.gamepad(), c) >= DrivePad::kPressed &&
        pad_value(input.previous_gamepad(), c) < DrivePad::kPressed)
      return c;
  }
  return PadControl::Unknown;
}

float DrivePad::value(const Gamepad& pad, DriveAction a) const {
  float v = 0.0f;
  // The maximum, not the sum, so using both controls stays within 0..1. An empty slot adds 0.
  for (PadControl c : of(a)) v = std::max(v, pad_value(pad, c));
  return v;
}

bool DrivePad::pressed(const Input& in, DriveAction a) const {
  // Compares the action's combined value, so pushing its second control while the first is held is
  // no new press.
  return value(in.gamepad(), a) >= kPressed && value(in.previous_gamepad(), a) < kPressed;
}

}  // namespace engine
