/*
 * Merges keyboard, game controller and on-screen controls into one DriveInput, and holds the mode
 * that decides which on-screen controls count. The state is process-wide and unlocked, so calls
 * belong on one thread: the mode, the bindings, the sensitivity and four lists of raw widget
 * pointers, which a widget must leave before it is destroyed. read() folds the sources together
 * through combine(), while set_current() walks the visibility list so that what is shown follows
 * the mode.
 */
#include "vehicle/ControlMode.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Input.h"
#include "vehicle/ControlModeVisibility.h"
#include "vehicle/JoystickControl.h"
#include "vehicle/PedalButton.h"
#include "vehicle/SteeringWheelControl.h"

namespace engine {
namespace {

int g_mode = static_cast<int>(MobileControl::TouchButtons);
DriveKeys g_keys;
DrivePad g_pad;
float g_sensitivity = 1.0f;

// The enabled HUD widgets. They join in on_enable (when scenes load), so reading is allocation-free.
std::vector<PedalButton*>& pedals() {
  static std::vector<PedalButton*> v;
  return v;
}
std::vector<SteeringWheelControl*>& wheels() {
  static std::vector<SteeringWheelControl*> v;
  return v;
}
std::vector<JoystickControl*>& joysticks() {
  static std::vector<JoystickControl*> v;
  return v;
}
std::vector<ControlModeVisibility*>& visibilities() {
  static std::vector<ControlModeVisibility*> v;
  return v;
}

template <class T>
void add_once(std::vector<T*>& list, T& item) {
  // A pedal listed twice would count twice in read(): one left pedal would give -2 and outweigh a
  // held right one.
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}
template <class T>
void remove_item(std::vector<T*>& list, T& item) {
  // Does nothing when the item is not listed, so a widget may still leave after reset() has
  // emptied the lists.
  std::erase(list, &item);
}

// Rescales |v| from dead..full onto 0..1, keeping the sign.
float shaped(float v, float dead, float full) {
  // Subtracting the dead zone makes the output start from 0 at its edge instead of jumping. With
  // dead 0.05 and full 0.5, a tilt of -0.275 gives 0.225 / 0.45, so -0.5. `full` must be greater
  // than `dead`.
  float a = std::abs(v);
  if (a <= dead) return 0.0f;
  float s = std::min(1.0f, (a - dead) / (full - dead));
  return v < 0.0f ? -s : s;
}

float held(const Input& in, DriveAction a) { return g_keys.held(in, a) ? 1.0f : 0.0f; }

}  // namespace

int ControlMode::current() { return g_mode; }

const DriveKeys& ControlMode::keys() { return g_keys; }
void ControlMode::set_keys(const DriveKeys& keys) { g_keys = keys; }
const DrivePad& ControlMode::pad() { return g_pad; }
void ControlMode::set_pad(const DrivePad& pad) { g_pad = pad; }
bool ControlMode::pressed(const Input& input, DriveAction action) {
  return g_keys.pressed(input, action) || g_pad.pressed(input, action);
}
float ControlMode::steering_sensitivity() { return g_sensitivity; }
void ControlMode::set_steering_sensitivity(float s) { g_sensitivity = std::clamp(s, 0.5f, 2.0f); }

void ControlMode::set_current(int mode) {
  if (mode == g_mode) return;
  // Stored before the loop so that current() already returns the new mode during each apply().
  g_mode = mode;
  // Index loop: showing a group may create visibility switches nested inside it.
  auto& list = visibilities();
  // The size is read again on each pass, so switches added meanwhile are applied too; a push_back
  // may reallocate the list, which would break iterators.
  for (size_t i = 0; i < list.size(); ++i) list[i]->apply();
}

void ControlMode::reset() {
  // Written directly, so no visibility switch is applied. Key and pad bindings and the sensitivity
  // keep their values.
  g_mode = static_cast<int>(MobileControl::TouchButtons);
  pedals().clear();
  wheels().clear();
  joysticks().clear();
  visibilities().clear();
}

DriveInput ControlMode::combine(const DriveInput& a, const DriveInput& b) {
  DriveInput r;
  r.throttle = std::clamp(std::max(a.throttle, b.throttle), 0.0f, 1.0f);
  r.brake = std::clamp(std::max(a.brake, b.brake), 0.0f, 1.0f);
  // Compares magnitudes but keeps the sign: -0.4 and 0.9 give 0.9. On a tie `a` wins, so 0.5
  // against -0.5 stays 0.5.
  r.steer = std::clamp(std::abs(b.steer) > std::abs(a.steer) ? b.steer : a.steer, -1.0f, 1.0f);
  return r;
}

DriveInput ControlMode::read(const Input& input) {
  DriveInput keyboard;
  keyboard.throttle = held(input, DriveAction::Throttle);
  keyboard.brake = std::max(held(input, DriveAction::Reverse), held(input, DriveAction::Brake));
  // Opposite keys cancel to 0. At sensitivity 2 one key gives 2, which combine() cuts to 1; at 0.5
  // it reaches half lock.
  keyboard.steer = (held(input, DriveAction::SteerRight) - held(input, DriveAction::SteerLeft)) * g_sensitivity;

  const Gamepad& g = input.gamepad();
  DriveInput pad;
  pad.throttle = g_pad.value(g, DriveAction::Throttle);
  pad.brake = std::max(g_pad.value(g, DriveAction::Reverse), g_pad.value(g, DriveAction::Brake));
  pad.steer = (g_pad.value(g, DriveAction::SteerRight) - g_pad.value(g, DriveAction::SteerLeft)) * g_sensitivity;

  DriveInput r = combine(keyboard, pad);
  const int mode = g_mode;

  DriveInput hud;
  // Set before the pedal loop, so steering pedals of this mode add to the tilt.
  if (mode == static_cast<int>(MobileControl::Tilt)) hud.steer = shaped(input.tilt().x, kTiltDeadZone, kTiltFullLock);
  for (const PedalButton* p : pedals()) {
    if (p->mode != mode || !p->pressed()) continue;
    switch (p->role) {
      case PedalRole::Gas:
        hud.throttle = 1.0f;
        break;
      case PedalRole::Brake:
        hud.brake = 1.0f;
        break;
      // Both steering pedals held cancel out, as both arrow keys do.
      case PedalRole::SteerLeft:
        hud.steer -= 1.0f;
        break;
      case PedalRole::SteerRight:
        hud.steer += 1.0f;
        break;
    }
  }
  for (const SteeringWheelControl* w : wheels())
    if (w->mode == mode) hud = combine(hud, DriveInput{0.0f, 0.0f, w->steer()});
  for (const JoystickControl* j : joysticks()) {
    if (j->mode != mode) continue;
    Vec2 k = j->value();
    // The stick's y feeds one pedal at a time: -0.6 gives brake 0.6 and throttle 0.
    hud = combine(hud, DriveInput{std::max(0.0f, k.y), std::max(0.0f, -k.y), k.x});
  }
  // Also clamps the pedals' summed steering, which can pass 1 in size.
  return combine(r, hud);
}

void ControlMode::add_control(PedalButton& pedal) { add_once(pedals(), pedal); }
void ControlMode::remove_control(PedalButton& pedal) { remove_item(pedals(), pedal); }
void ControlMode::add_control(SteeringWheelControl& wheel) { add_once(wheels(), wheel); }
void ControlMode::remove_control(SteeringWheelControl& wheel) { remove_item(wheels(), wheel); }
void ControlMode::add_control(JoystickControl& joystick) { add_once(joysticks(), joystick); }
void ControlMode::remove_control(JoystickControl& joystick) { remove_item(joysticks(), joystick); }
void ControlMode::add_visibility(ControlModeVisibility& visibility) { add_once(visibilities(), visibility); }
void ControlMode::remove_visibility(ControlModeVisibility& visibility) { remove_item(visibilities(), visibility); }

}  // namespace engine
