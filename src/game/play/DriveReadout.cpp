#include "game/play/DriveReadout.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/FieldTable.h"
#include "engine/SceneObject.h"
#include "engine/text/KeyLabels.h"
#include "engine/text/Messages.h"
#include "engine/ui/Text.h"
#include "game/play/GameManager.h"
#include "game/settings/SettingsApply.h"
#include "game/state/SaveData.h"
#include "vehicle/CarController.h"
#include "vehicle/ControlMode.h"

namespace game {
namespace {

std::string names_of(engine::DriveAction a) {
  std::string s;
  for (engine::Key k : engine::ControlMode::keys().of(a))
    if (k != engine::Key::Unknown) s += (s.empty() ? "" : "/") + engine::key_label(engine::key_name(k));
  return s;
}

std::string pad_names_of(engine::DriveAction a) {
  std::string s;
  for (engine::PadControl c : engine::ControlMode::pad().of(a))
    if (c != engine::PadControl::Unknown) s += (s.empty() ? "" : "/") + pad_control_shown(engine::pad_control_name(c));
  return s;
}

}  // namespace

std::string DriveReadout::speed_text(float kmh, bool reverse) {
  // TRANSLATORS: the speed readout while driving; {0} is the gear as a shifter shows it ("D" or
  // "R"), {1} the speed.
  // xgettext:python-brace-format
  return engine::format_message(engine::tr("hud", "{0}  {1} km/h"),
                                {reverse ? "R" : "D", std::to_string(static_cast<int>(std::lround(std::fabs(kmh))))});
}

std::string DriveReadout::keys_text(bool controller) {
  using A = engine::DriveAction;
  if (controller && engine::ControlMode::pad().controls == engine::DrivePad{}.controls)
    // TRANSLATORS: the first levels' hint with a game controller plugged in.
    return engine::tr("hud", "RIGHT TRIGGER DRIVES  -  STICK STEERS  -  START PAUSES\n"
                             "LEFT TRIGGER BRAKES, AND AT A STOP REVERSES");
  if (controller)
    return engine::format_message(
        // TRANSLATORS: the first levels' hint with a game controller the player rebound; {0} to {4}
        // are the controller's buttons ("RT", "LS ←/D-PAD ←") for driving, steering left, steering
        // right, pausing and braking.
        // xgettext:python-brace-format
        engine::tr("hud", "{0} DRIVES  -  {1}, {2} STEER  -  {3} PAUSES\n{4} BRAKES, AND AT A STOP REVERSES"),
        {pad_names_of(A::Throttle), pad_names_of(A::SteerLeft), pad_names_of(A::SteerRight), pad_names_of(A::Pause),
         pad_names_of(A::Brake)});
  return engine::format_message(
      // TRANSLATORS: the first levels' hint on a keyboard; {0} to {4} are key names ("UP/W") for
      // driving, steering left, steering right, braking and reversing.
      // xgettext:python-brace-format
      engine::tr("hud", "{0} DRIVES  -  {1}, {2} STEER  -  ESCAPE PAUSES\n"
                        "{3} BRAKES  -  {4} BRAKES, AND AT A STOP REVERSES"),
      {names_of(A::Throttle), names_of(A::SteerLeft), names_of(A::SteerRight), names_of(A::Brake),
       names_of(A::Reverse)});
}

void DriveReadout::on_language_changed() {
  if (engine::Text* k = keys.get(); k && !k->text.empty()) k->text = keys_text(controller_);
}

void DriveReadout::on_start() {
  started_ = engine().time().time();
  if (engine::Text* t = keys.get())
    t->object().set_active(SaveData::_current_level_selected <= kLastLevelWithKeys);
}

void DriveReadout::on_update() {
  GameManager* gm = GameManager::_instance.get();
  engine::SceneObject* car = gm ? gm->_vehicles.get() : nullptr;
  const auto* controller = car ? car->get_component_in_children<engine::CarController>(true) : nullptr;
  if (engine::Text* t = speed.get(); t && controller)
    t->text = speed_text(controller->speed_kmh(), controller->direction() < 0);
  // The keys line follows what was used last: a controller plugged in, or the keyboard again.
  engine::Text* k = keys.get();
  if (!k || !k->object().active_self()) return;
  // Long enough to read at the start; then the view of the lot is the player's again.
  if (engine().time().time() - started_ > kKeysSeconds) return k->object().set_active(false);
  const bool pad = engine().input().gamepad().connected;
  const engine::DriveKeys& bound_keys = engine::ControlMode::keys();
  const engine::DrivePad& bound_pad = engine::ControlMode::pad();
  if (pad != controller_ || k->text.empty() || bound_keys.keys != shown_keys_.keys ||
      bound_pad.controls != shown_pad_.controls) {
    controller_ = pad;
    shown_keys_ = bound_keys;
    shown_pad_ = bound_pad;
    k->text = keys_text(pad);
  }
}

const engine::FieldTable* DriveReadout::fields() const {
  using engine::FieldTable;
  using T = DriveReadout;
  static const FieldTable table("DriveReadout", {
                                                    FieldTable::field<T>("speed", &T::speed, "Text"),
                                                    FieldTable::field<T>("keys", &T::keys, "Text"),
                                                });
  return &table;
}

}  // namespace game
