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

// "key_steer_left" -> "STEER LEFT", in the player's language: the panel's rows carry the same
// English as their labels, so the catalogue has each one.
std::string action_name(std::string_view key) {
  std::string s(key.substr(key.rfind("key_", 0) == 0 ? 4 : 0));
  for (char& c : s) c = c == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return engine::tr("", s);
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
                               {engine::key_label(key_name), action_name(other)}));
    stop();
    return false;
  }
  if (!PlayerSettings::set_text(engine().store(), row->key, key_name)) {
    // TRANSLATORS: {0} is a key's name.
    // xgettext:python-brace-format
    say(engine::format_message(engine::tr("settings", "{0} CANNOT BE BOUND"), {engine::key_label(key_name)}));
    stop();
    return false;
  }
  stop();
  apply_player_settings(engine());
  row->refresh();
  say(action_name(row->key) + ": " + engine::key_label(key_name));
  return true;
}

void SettingsPanel::on_update() {
  if (!capture_.get()) return;
  if (!armed_) {
    armed_ = true;
    return;
  }
  engine::Input& in = engine().input();
  // A tap elsewhere leaves the binding as it was.
  if (!in.touch_events().empty()) {
    capture_ = {};
    --g_capturing;
    say("");
    return;
  }
  for (int k = 1; k < static_cast<int>(engine::Key::Count); ++k) {
    const auto key = static_cast<engine::Key>(k);
    if (!in.key_down(key)) continue;
    in.consume_key_down(key);
    if (key == engine::Key::Escape) {
      capture_ = {};
      --g_capturing;
      say("");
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
  if (capture_.get()) --g_capturing;
  capture_ = {};
  say("");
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
  PlayerSettings::reset(engine().store(), PlayerSettings::action_keys());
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
