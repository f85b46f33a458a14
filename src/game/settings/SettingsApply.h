// What the stored settings change outside the store: the audio levels, the driving keys and
// steering, the window, and the names the settings panel and the HUD show for values.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "vehicle/DriveKeys.h"
#include "vehicle/DrivePad.h"

namespace engine {
class Engine;
class KeyValueStore;
}  // namespace engine

namespace game {

// Audio levels, driving keys and controller controls, and steering sensitivity from the store.
void apply_player_settings(engine::Engine& engine);
// Fullscreen and the windowed size from the store, on the engine's display.
void apply_window_settings(engine::Engine& engine);
// The driving keys the store binds (an unreadable entry keeps its default keys).
engine::DriveKeys stored_drive_keys(const engine::KeyValueStore* store);
// The controller's controls the store binds (an unreadable entry keeps its default controls).
engine::DrivePad stored_drive_pad(const engine::KeyValueStore* store);
// A controller name as the panels write it: "DpadUp" -> "D-PAD ↑", "StickLeft" -> "LS ←", "LS" -> "L3", "RT" -> "RT".
std::string pad_control_shown(std::string_view name);
// "1280x720" -> {1280, 720}; nullopt for anything else.
std::optional<std::pair<int, int>> window_size_of(const std::string& text);

// The control mode a level starts in: the stored one, buttons in place of tilt without a tilt sensor.
int default_control_mode(engine::Engine& engine);
// The text in capitals, as the panels write values ("up" -> "UP").
std::string capitals(std::string_view text);
// "BUTTONS", "TILT", "WHEEL", "JOYSTICK" for the package's numbers 0, 1, 2, 3.
std::string control_mode_name(int mode);
// The control mode after `mode` in the settings' choice: 0 -> 1 -> 2 -> 3 -> 0, tilt left out without a sensor.
int next_default_control_mode(int mode, bool tilt_sensor);

}  // namespace game
