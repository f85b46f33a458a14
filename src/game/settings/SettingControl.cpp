/*
 * Shows one setting as a row and writes the player's changes back to the store. The row keeps no
 * copy of the value: its text is worked out from the table entry and the store each time. A drag
 * comes in through slid() and a click through press(); both store the value first and then apply
 * it, because apply_player_settings reads the store again. For key and controller rows press()
 * stores nothing and hands the row to a SettingsPanel above it, which binds the input and calls
 * refresh().
 */
#include "game/settings/SettingControl.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/Engine.h"
#include "engine/FieldTable.h"
#include "engine/MethodTable.h"
#include "engine/graphics/GraphicsQuality.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/text/KeyLabels.h"
#include "engine/text/Messages.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/settings/PlayerSettings.h"
#include "game/settings/SettingsApply.h"
#include "game/settings/SettingsPanel.h"
#include "services/Language.h"

namespace game {
namespace {

// The languages the game offers, "" (the device's) first.
std::vector<std::string_view> language_codes() {
  // The empty code has index 0, which is also where press() lands when the stored code is not in
  // the list.
  std::vector<std::string_view> codes = {""};
  for (const auto& c : services::Language::choices()) codes.push_back(c.code);
  return codes;
}

std::string language_name(const std::string& code) {
  // TRANSLATORS: the language setting's value when the game follows the device's language.
  if (code.empty()) return engine::tr("settings", "AUTO");
  for (const auto& c : services::Language::choices())
    if (c.code == code) return c.name;
  // A code that is not among the offered languages is still shown, as "PT_BR" for "pt_BR".
  return capitals(code);
}

// A choice's value as the panel shows it; sizes such as "1280X720" as they are.
std::string choice_name(const std::string& value) {
  // TRANSLATORS: the graphics quality presets in the settings.
  if (value == "auto") return engine::tr("settings", "AUTO");
  if (value == "low") return engine::tr("settings", "LOW");
  if (value == "medium") return engine::tr("settings", "MEDIUM");
  if (value == "high") return engine::tr("settings", "HIGH");
  return capitals(value);
}

}  // namespace

void SettingControl::on_create() {
  // An unknown key returns before the listener is added. slid() relies on this: it dereferences
  // the table entry unchecked, so `key` must be set before this runs and stay a table key.
  if (!PlayerSettings::find(key)) {
    engine::log("settings panel: \"" + key + "\" is not a setting; its row does nothing");
    return;
  }
  if (engine::Slider* s = slider.get()) {
    const SettingSpec& entry = *PlayerSettings::find(key);
    // The slider works in the setting's own units, so slid() receives values that need no
    // conversion.
    s->min_value = entry.min;
    s->max_value = entry.max;
    s->add_listener([this](float v) { slid(v); });
  }
}

void SettingControl::on_enable() { refresh(); }

void SettingControl::on_language_changed() { refresh(); }

std::string SettingControl::shown_value() const {
  const SettingSpec* entry = PlayerSettings::find(key);
  if (!entry) return "";
  const engine::KeyValueStore* store = engine().store();
  if (entry->type == SettingType::Text) {
    const std::string v = PlayerSettings::get_text(store, key);
    if (entry->kind == TextKind::Keys) {
      // A list that does not parse counts as empty here, and the row then shows an empty text.
      std::string shown;
      for (const auto& k : PlayerSettings::key_list(v).value_or(std::vector<std::string>{}))
        shown += (shown.empty() ? "" : " / ") + engine::key_label(k);
      return shown;
    }
    if (entry->kind == TextKind::PadControls) {
      std::string shown;
      for (const auto& c : PlayerSettings::pad_list(v).value_or(std::vector<std::string>{}))
        shown += (shown.empty() ? "" : " / ") + pad_control_shown(c);
      return shown;
    }
    if (entry->kind == TextKind::Language) return language_name(v);
    return choice_name(v);
  }
  // Must come before the number formats below, which would show the mode as a figure instead of
  // its name.
  if (key == setting::control_mode) return control_mode_name(PlayerSettings::get_int(store, key));
  // A whole number with the exact range 0 to 1 is treated as a switch. A Float with the same range
  // falls through to the percentage.
  if (entry->type == SettingType::Int && entry->min == 0.0f && entry->max == 1.0f)
    // TRANSLATORS: a switch's value in the settings.
    return PlayerSettings::get_int(store, key) == 1 ? engine::tr("settings", "ON") : engine::tr("settings", "OFF");
  const float v = PlayerSettings::get_float(store, key);
  // Volumes as a share of full; other numbers as a factor.
  if (entry->min == 0.0f && entry->max == 1.0f) return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%";
  // Rounding to whole tenths before splitting lets the carry through: 0.96 becomes 10 tenths and
  // shows as "x1.0". The split expects a value of zero or more.
  const int tenths = static_cast<int>(std::lround(v * 10.0f));
  return "x" + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

void SettingControl::refresh() {
  if (!PlayerSettings::find(key)) return;
  // Set without notifying, so that showing a value does not come back through slid() as a write.
  if (engine::Slider* s = slider.get()) s->set_value_without_notify(PlayerSettings::get_float(engine().store(), key));
  if (engine::Text* t = value.get()) t->text = shown_value();
}

void SettingControl::slid(float v) {
  const SettingSpec& entry = *PlayerSettings::find(key);
  v = std::clamp(v, entry.min, entry.max);
  // A drag sends many values; each one that lands on another step is one commit.
  const float step = entry.max - entry.min > 1.0f ? 0.1f : 0.05f;
  // Steps are counted from the minimum, 0.1 wide for ranges above 1 and 0.05 otherwise. In a range
  // of 0 to 1, 0.63 is 12.6 steps, rounds to 13 and becomes 0.65.
  v = entry.min + std::round((v - entry.min) / step) * step;
  // Half a step is the tolerance because float rounding makes an exact comparison unreliable. With
  // 0.65 stored, a drag to 0.66 snaps back to 0.65 and commits nothing.
  if (std::fabs(v - PlayerSettings::get_float(engine().store(), key)) < step * 0.5f) return;
  // Rounding can pass the maximum when the range is not a whole number of steps: with 0 to 1.27,
  // the top snaps to 1.3. set_float would refuse that, so the value is clamped again.
  PlayerSettings::set_float(engine().store(), key, std::clamp(v, entry.min, entry.max));
  apply_player_settings(engine());
  // Only the text is renewed; the slider stays where the player is dragging it.
  if (engine::Text* t = value.get()) t->text = shown_value();
}

void SettingControl::press() {
  const SettingSpec* entry = PlayerSettings::find(key);
  if (!entry) return;
  engine::KeyValueStore* store = engine().store();
  if (entry->type == SettingType::Text && (entry->kind == TextKind::Keys || entry->kind == TextKind::PadControls)) {
    // The search starts at the row's own object and goes up, so the nearest panel takes the
    // capture. Without one the press has no effect.
    for (engine::SceneObject* o = &object(); o; o = o->parent())
      if (auto* panel = o->get_component<SettingsPanel>()) {
        panel->capture_for(*this);
        break;
      }
    return;
  }
  // Kept apart from the other whole numbers because its step has to leave out tilt on a device
  // without the sensor.
  if (key == setting::control_mode) {
    PlayerSettings::set_int(store, key,
                            next_default_control_mode(PlayerSettings::get_int(store, key),
                                                      engine().device().has_tilt_sensor()));
  } else if (entry->type == SettingType::Int) {
    const int v = PlayerSettings::get_int(store, key);
    // Counts up by one and wraps from the maximum to the minimum, so a switch goes 0, 1, 0.
    PlayerSettings::set_int(store, key, v >= static_cast<int>(entry->max) ? static_cast<int>(entry->min) : v + 1);
  } else if (entry->type == SettingType::Text) {
    const std::string v = PlayerSettings::get_text(store, key);
    std::vector<std::string_view> choices = entry->choices;
    if (entry->kind == TextKind::Language) choices = language_codes();
    auto it = std::find(choices.begin(), choices.end(), v);
    // A value that is not in the list moves to the first choice, and the last choice wraps to it:
    // with three choices, index 2 gives 3 % 3 = 0. An empty list takes the first branch, so there
    // is no division by zero.
    const size_t next = it == choices.end() ? 0 : (static_cast<size_t>(it - choices.begin()) + 1) % choices.size();
    if (!choices.empty()) PlayerSettings::set_text(store, key, choices[next]);
    // Every screen speaks the new language at once, this panel too.
    if (entry->kind == TextKind::Language && !choices.empty())
      services::Language::choose(engine(), std::string(choices[next]));
  }
  if (key == setting::fullscreen || key == setting::window_size) apply_window_settings(engine());
  // The renderer shows the new preset from the next frame: the player sees it behind the panel.
  if (key == setting::quality)
    if (auto* graphics = engine().system<engine::GraphicsQuality>())
      graphics->set_quality(engine::parse_quality(PlayerSettings::get_text(store, key)).value_or(engine::QualityPreset::Auto));
  apply_player_settings(engine());
  // Reads the store again, so after a refused write the row still shows the value in force.
  refresh();
}

const engine::MethodTable* SettingControl::methods() const {
  static const engine::MethodTable table("SettingControl",
                                         {engine::MethodTable::method("press", &SettingControl::press)});
  return &table;
}

const engine::FieldTable* SettingControl::fields() const {
  using engine::FieldTable;
  using T = SettingControl;
  static const FieldTable table("SettingControl", {
                                                      FieldTable::field<T>("key", &T::key),
                                                      FieldTable::field<T>("value", &T::value, "Text"),
                                                      FieldTable::field<T>("slider", &T::slider, "Slider"),
                                                      FieldTable::field<T>("button", &T::button, "Button"),
                                                  });
  return &table;
}

}  // namespace game
