#include "game/settings/SettingsPanel.h"

#include <cctype>
#include <vector>

#include "engine/Engine.h"
#include "engine/FieldTable.h"
#include "engine/Input.h"
#include "engine/MethodTable.h"
#include "engine/SceneObject.h"
#include "engine/text/KeyLabels.h"
#include "engine/text/Messages.h"
#include "engine/ui/Text.h"
#include "game/menu/MainMenu.h"
#include "game/settings/PlayerSettings.h"
#include "game/settings/SettingControl.h"
#include "game/settings/SettingsApply.h"

namespace game {
namespace {

int g_capturing = 0;

// "key_steer_left" (or "pad_steer_left") -> "STEER LEFT", in the player's language: the panel's
// rows carry the same English as their labels, so the catalogue has each one.
std::string action_name(std::string_view key) {
  std::string s(key.substr(key.rfind("key_", 0) == 0 || key.rfind("pad_", 0) == 0 ? 4 : 0));
  for (char& c : s) c = c == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return engine::tr("", s);
}

bool is_pad_row(const SettingControl& row) { return row.key.rfind("pad_", 0) == 0; }

// A key or controller name as the panel writes it.
std::string shown_name(const SettingControl& row, const std::string& name) {
  return is_pad_row(row) ? pad_control_shown(name) : engine::key_label(name);
}

}  // namespace

bool SettingsPanel::capturing() { return g_capturing > 0; }

void SettingsPanel::say(const std::string& text) {
  if (engine::Text* t = message.get()) t->text = text;
}

void SettingsPanel::refresh_rows() {
  std::vector<SettingControl*> rows;
  object().get_components_in_children(rows);
  for (SettingControl* r : rows) r->refresh();
}

void SettingsPanel::capture_for(SettingControl& row) {
  if (!capture_.get()) ++g_capturing;
  capture_ = row.ref<SettingControl>();
  // The press that asked (Enter, a click) is not the key to bind: listen from the next frame.
  armed_ = false;
  if (is_pad_row(row))
    // TRANSLATORS: while the settings wait for a game controller's button, trigger or stick; {0}
    // is what it will do ("STEER LEFT").
    // xgettext:python-brace-format
    say(engine::format_message(engine::tr("settings", "PRESS A CONTROLLER BUTTON FOR {0} (ESCAPE OR B: KEEP)"),
                               {action_name(row.key)}));
  else
    // TRANSLATORS: while the settings wait for a key; {0} is what it will do ("STEER LEFT").
    // xgettext:python-brace-format
    say(engine::format_message(engine::tr("settings", "PRESS A KEY FOR {0} (ESCAPE: KEEP)"), {action_name(row.key)}));
}

bool SettingsPanel::bind_key(const std::string& key_name) {
  SettingControl* row = capture_.get();
  if (!row) return false;
  auto stop = [this] {
    capture_ = {};
    --g_capturing;
  };
  const std::string_view other = PlayerSettings::action_using(engine().store(), key_name, row->key);
  if (!other.empty()) {
    // TRANSLATORS: {0} is a key's name ("H"), {1} what it already does ("THROTTLE").
    // xgettext:python-brace-format
    say(engine::format_message(engine::tr("settings", "{0} ALREADY {1}: NOT CHANGED"),
                               {shown_name(*row, key_name), action_name(other)}));
    stop();
    return false;
  }
  if (!PlayerSettings::set_text(engine().store(), row->key, key_name)) {
    // TRANSLATORS: {0} is a key's name.
    // xgettext:python-brace-format
    say(engine::format_message(engine::tr("settings", "{0} CANNOT BE BOUND"), {shown_name(*row, key_name)}));
    stop();
    return false;
  }
  stop();
  apply_player_settings(engine());
  row->refresh();
  say(action_name(row->key) + ": " + shown_name(*row, key_name));
  return true;
}

void SettingsPanel::stop_capture() {
  if (capture_.get()) --g_capturing;
  capture_ = {};
  say("");
}

void SettingsPanel::capture_pad(engine::Input& in) {
  // The keyboard's Escape keeps the binding too; other keys wait for the controller.
  if (in.key_down(engine::Key::Escape)) {
    in.consume_key_down(engine::Key::Escape);
    return stop_capture();
  }
  const engine::PadControl pressed = engine::pad_control_pressed(in);
  if (pressed == engine::PadControl::Unknown) return;
  if (pressed == engine::PadControl::A)
    return say(engine::format_message(engine::tr("settings", "{0} IS KEPT FOR THE GAME: PRESS ANOTHER"), {"A"}));
  // A controller press cannot be taken back like a key's: the menu and the level wait until it
  // is released, so the B that keeps the binding does not also leave the panel.
  ++g_capturing;
  releasing_ = pressed;
  // B goes back on every screen: here it keeps the binding.
  if (pressed == engine::PadControl::B) return stop_capture();
  bind_key(std::string(engine::pad_control_name(pressed)));
}

bool SettingsPanel::wait_for_release(const engine::Input& in) {
  if (releasing_ == engine::PadControl::Unknown) return false;
  if (engine::pad_value(in.gamepad(), releasing_) >= engine::DrivePad::kPressed) return true;
  releasing_ = engine::PadControl::Unknown;
  --g_capturing;
  return false;
}

void SettingsPanel::on_update() {
  if (wait_for_release(engine().input()) || !capture_.get()) return;
  if (!armed_) {
    armed_ = true;
    return;
  }
  engine::Input& in = engine().input();
  // A tap elsewhere leaves the binding as it was.
  if (!in.touch_events().empty()) return stop_capture();
  if (is_pad_row(*capture_.get())) return capture_pad(in);
  for (int k = 1; k < static_cast<int>(engine::Key::Count); ++k) {
    const auto key = static_cast<engine::Key>(k);
    if (!in.key_down(key)) continue;
    in.consume_key_down(key);
    if (key == engine::Key::Escape) {
      stop_capture();
    } else if (key == engine::Key::Enter || key == engine::Key::R || key == engine::Key::M || key == engine::Key::F5 ||
               key == engine::Key::F11) {
      // Enter confirms, R restarts, M mutes, F5 reloads and F11 switches fullscreen on every screen.
      // TRANSLATORS: {0} is a key's name ("R").
      // xgettext:python-brace-format
      say(engine::format_message(engine::tr("settings", "{0} IS KEPT FOR THE GAME: PRESS ANOTHER"),
                                 {engine::key_name(key)}));
    } else {
      bind_key(std::string(engine::key_name(key)));
    }
    return;
  }
}

void SettingsPanel::on_disable() {
  stop_capture();
  if (releasing_ != engine::PadControl::Unknown) --g_capturing;
  releasing_ = engine::PadControl::Unknown;
}

void SettingsPanel::Open() {
  // `return_to` stays up beneath (the level stays paused as its panel says); this card covers it.
  object().set_active(true);
  refresh_rows();
}

void SettingsPanel::Close() {
  if (engine::SceneObject* back = return_to.get()) {
    object().set_active(false);
    back->set_active(true);
  } else if (MainMenu* menu = MainMenu::instance.get()) {
    menu->Back();
  } else {
    object().set_active(false);
  }
}

void SettingsPanel::ResetKeys() {
  std::vector<std::string_view> keys(PlayerSettings::action_keys().begin(), PlayerSettings::action_keys().end());
  keys.insert(keys.end(), PlayerSettings::pad_action_keys().begin(), PlayerSettings::pad_action_keys().end());
  PlayerSettings::reset(engine().store(), keys);
  apply_player_settings(engine());
  refresh_rows();
  say(engine::tr("settings", "KEYS BACK TO THEIR DEFAULTS"));
}

const engine::MethodTable* SettingsPanel::methods() const {
  using engine::MethodTable;
  static const MethodTable table("SettingsPanel", {
                                                      MethodTable::method("Open", &SettingsPanel::Open),
                                                      MethodTable::method("Close", &SettingsPanel::Close),
                                                      MethodTable::method("ResetKeys", &SettingsPanel::ResetKeys),
                                                  });
  return &table;
}

const engine::FieldTable* SettingsPanel::fields() const {
  using engine::FieldTable;
  using T = SettingsPanel;
  static const FieldTable table("SettingsPanel", {
                                                     FieldTable::field<T>("return_to", &T::return_to),
                                                     FieldTable::field<T>("message", &T::message, "Text"),
                                                 });
  return &table;
}

}  // namespace game
