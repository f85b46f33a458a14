/*
 * Carries stored settings into the engine and turns stored values into the names the player sees.
 * The apply functions keep no state and read the store afresh, so a caller writes first, applies
 * second and may repeat the call. apply_player_settings leaves the window alone; a change of
 * fullscreen or window size also needs apply_window_settings.
 */
#include "game/settings/SettingsApply.h"

#include <cctype>
#include <charconv>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/text/Messages.h"
#include "game/settings/PlayerSettings.h"
#include "vehicle/ControlMode.h"

namespace game {

namespace {

// Each action's one or two names from the store into its slots; an unreadable entry keeps the
// defaults. Control{} is the enums' Unknown, an empty slot.
template <class Control, class List, class Parse>
void read_bindings(const engine::KeyValueStore* store, std::span<const std::string_view> actions,
                   std::array<std::array<Control, 2>, engine::DriveKeys::kActions>& slots, List list, Parse parse) {
  // Actions and slots are matched by index alone, so the key list must have the same order as the
  // slot array. The shorter of the two ends the loop.
  for (size_t a = 0; a < actions.size() && a < slots.size(); ++a) {
    auto names = list(PlayerSettings::get_text(store, actions[a]));
    if (!names) continue;
    // Both slots are emptied first, so an entry with a single name does not keep the default
    // second one.
    slots[a] = {Control{}, Control{}};
    // Names after the second are ignored. The unchecked dereference needs `list` and `parse` to
    // know the same names; `list` returns nothing at all when one name is unknown.
    for (size_t i = 0; i < names->size() && i < 2; ++i) slots[a][i] = *parse((*names)[i]);
  }
}

}  // namespace

engine::DriveKeys stored_drive_keys(const engine::KeyValueStore* store) {
  engine::DriveKeys keys;
  read_bindings(store, PlayerSettings::action_keys(), keys.keys, PlayerSettings::key_list, engine::key_from_name);
  return keys;
}

engine::DrivePad stored_drive_pad(const engine::KeyValueStore* store) {
  engine::DrivePad pad;
  // pad_list refuses A and B, so neither can get from the store into a slot.
  read_bindings(store, PlayerSettings::pad_action_keys(), pad.controls, PlayerSettings::pad_list,
                engine::pad_control_from_name);
  return pad;
}

std::string pad_control_shown(std::string_view name) {
  // The glyphs printed on the common controllers; arrows for the stick's halves and the pad.
  static constexpr std::pair<std::string_view, std::string_view> kShown[] = {
      {"LS", "L3"},                {"RS", "R3"},
      {"DpadUp", "D-PAD \u2191"},  {"DpadDown", "D-PAD \u2193"}, {"DpadLeft", "D-PAD \u2190"},
      {"DpadRight", "D-PAD \u2192"}, {"StickLeft", "LS \u2190"},  {"StickRight", "LS \u2192"},
      {"StickUp", "LS \u2191"},     {"StickDown", "LS \u2193"}};
  for (const auto& [stored, shown] : kShown)
    if (stored == name) return std::string(shown);
  return capitals(name);
}

void apply_player_settings(engine::Engine& engine) {
  const engine::KeyValueStore* store = engine.store();
  engine::AudioLevels levels;
  levels.master = PlayerSettings::get_float(store, setting::master_volume);
  levels.effects = PlayerSettings::get_float(store, setting::effects_volume);
  levels.music = PlayerSettings::get_float(store, setting::music_volume);
  engine.set_audio_levels(levels);
  // Keys and controls are replaced as whole sets, so a binding that was reset in the store is also
  // gone here.
  engine::ControlMode::set_keys(stored_drive_keys(store));
  engine::ControlMode::set_pad(stored_drive_pad(store));
  engine::ControlMode::set_steering_sensitivity(PlayerSettings::get_float(store, setting::steering_sensitivity));
}

std::optional<std::pair<int, int>> window_size_of(const std::string& text) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  int w = 0, h = 0;
  auto a = std::from_chars(text.data(), text.data() + x, w);
  auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
  // Both numbers must parse and use up their whole part. "1280x720p" fails because the second
  // stops before the "p", and "x720" fails because the first part is empty.
  if (a.ec != std::errc() || b.ec != std::errc() || a.ptr != text.data() + x || b.ptr != text.data() + text.size())
    return std::nullopt;
  return std::make_pair(w, h);
}

void apply_window_settings(engine::Engine& engine) {
  const engine::KeyValueStore* store = engine.store();
  engine::Display& display = engine.display();
  const bool full = PlayerSettings::get_int(store, setting::fullscreen) == 1;
  // In fullscreen the size is only kept in the store; it reaches the display on the next call with
  // fullscreen off.
  if (auto size = window_size_of(PlayerSettings::get_text(store, setting::window_size)); size && !full)
    display.set_window_size(size->first, size->second);
  display.set_fullscreen(full);
}

int default_control_mode(engine::Engine& engine) {
  const int mode = PlayerSettings::get_int(engine.store(), setting::control_mode);
  // Only the returned mode changes. The store keeps tilt, so the choice holds again once a sensor
  // is present.
  if (mode == static_cast<int>(engine::MobileControl::Tilt) && !engine.device().has_tilt_sensor())
    return static_cast<int>(engine::MobileControl::TouchButtons);
  return mode;
}

std::string capitals(std::string_view text) {
  std::string s(text);
  // toupper is undefined for negative values other than EOF, hence the cast to unsigned char. It
  // works byte by byte, not on whole UTF-8 characters.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string control_mode_name(int mode) {
  switch (mode) {
    // TRANSLATORS: the control modes of the settings: on-screen buttons, tilting the device, a
    // steering wheel, a joystick.
    case 1: return engine::tr("controls", "TILT");
    case 2: return engine::tr("controls", "WHEEL");
    case 3: return engine::tr("controls", "JOYSTICK");
    // Covers 0 and also every number outside 1 to 3.
    default: return engine::tr("controls", "BUTTONS");
  }
}

int next_default_control_mode(int mode, bool tilt_sensor) {
  int next = (mode + 1) % 4;
  // The 2 is the mode after tilt: without a sensor, mode 0 gives 1 and moves on to 2.
  if (next == static_cast<int>(engine::MobileControl::Tilt) && !tilt_sensor) next = 2;
  // The remainder keeps the sign of a negative mode: -3 gives -2, which becomes 0.
  return next < 0 ? 0 : next;
}

}  // namespace game
