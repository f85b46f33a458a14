// The player's settings: one table of every setting the game keeps in the store (its key,
// type, default, range or choices and a one-line description). The settings panel, the
// lenient reader below and docs/settings.md follow from it. A stored value of the wrong
// type, outside its range or not one of its choices reads as the default, with one log
// line per bad value; a write outside the range is refused. Every accepted write is one
// store commit.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class KeyValueStore;
}

namespace game {

enum class SettingType { Int, Float, Text };
// What a text setting accepts: one of `choices`, a key list ("Left,A"), a controller list
// ("StickLeft,DpadLeft"), a window size ("1280x720"), or a language code ("de", "pt_BR";
// empty: from the environment).
enum class TextKind { Choice, Keys, PadControls, WindowSize, Language };

struct SettingSpec {
  std::string_view key;
  SettingType type;
  // Int and Float: the default and the inclusive range.
  float number = 0.0f;
  float min = 0.0f;
  float max = 0.0f;
  // Text: the default, what it accepts and, for TextKind::Choice, the values.
  std::string_view text = {};
  TextKind kind = TextKind::Choice;
  std::vector<std::string_view> choices = {};
  std::string_view description = {};
};

// The store keys, as the table names them.
namespace setting {
inline constexpr std::string_view master_volume = "master_volume";
inline constexpr std::string_view effects_volume = "effects_volume";
inline constexpr std::string_view music_volume = "music_volume";
inline constexpr std::string_view fullscreen = "fullscreen";
inline constexpr std::string_view window_size = "window_size";
inline constexpr std::string_view quality = "quality";
inline constexpr std::string_view quality_auto = "quality_auto";
inline constexpr std::string_view language = "language";
inline constexpr std::string_view steering_sensitivity = "steering_sensitivity";
inline constexpr std::string_view control_mode = "control_mode";
inline constexpr std::string_view siren = "siren";
inline constexpr std::string_view rate = "rate";
inline constexpr std::string_view orbit_pitch = "XAIX";
inline constexpr std::string_view orbit_yaw = "YAIX";
inline constexpr std::string_view orbit_distance = "DISTANCE";
inline constexpr std::string_view key_steer_left = "key_steer_left";
inline constexpr std::string_view key_steer_right = "key_steer_right";
inline constexpr std::string_view key_throttle = "key_throttle";
inline constexpr std::string_view key_brake = "key_brake";
inline constexpr std::string_view key_reverse = "key_reverse";
inline constexpr std::string_view key_siren = "key_siren";
inline constexpr std::string_view key_pause = "key_pause";
inline constexpr std::string_view key_camera = "key_camera";
inline constexpr std::string_view pad_steer_left = "pad_steer_left";
inline constexpr std::string_view pad_steer_right = "pad_steer_right";
inline constexpr std::string_view pad_throttle = "pad_throttle";
inline constexpr std::string_view pad_brake = "pad_brake";
inline constexpr std::string_view pad_reverse = "pad_reverse";
inline constexpr std::string_view pad_siren = "pad_siren";
inline constexpr std::string_view pad_pause = "pad_pause";
inline constexpr std::string_view pad_camera = "pad_camera";
}  // namespace setting

class PlayerSettings {
 public:
  // Every setting, in the order the docs list them.
  static std::span<const SettingSpec> table();
  // The entry of `key`; null for a key the table does not hold.
  static const SettingSpec* find(std::string_view key);
  // The keys of the driving actions, in the order the settings panel lists them.
  static std::span<const std::string_view> action_keys();
  // The same actions' game controller settings, in the same order.
  static std::span<const std::string_view> pad_action_keys();

  // Lenient reads: the stored value when it fits the entry, else the default (one log line
  // per bad value). A null store reads defaults. `key` must be in the table (asserted).
  static int get_int(const engine::KeyValueStore* store, std::string_view key);
  static float get_float(const engine::KeyValueStore* store, std::string_view key);
  static std::string get_text(const engine::KeyValueStore* store, std::string_view key);

  // Writes and commits one setting; false (nothing stored) when the value does not fit the entry.
  static bool set_int(engine::KeyValueStore* store, std::string_view key, int value);
  static bool set_float(engine::KeyValueStore* store, std::string_view key, float value);
  static bool set_text(engine::KeyValueStore* store, std::string_view key, std::string_view value);
  // The same without the commit, for writers that save later ("siren", "rate" and the orbit keys).
  static bool put_int(engine::KeyValueStore* store, std::string_view key, int value);
  static bool put_float(engine::KeyValueStore* store, std::string_view key, float value);

  // Removes every setting's key, so each reads its default again; one commit.
  static void reset(engine::KeyValueStore* store, std::span<const std::string_view> keys);

  // Key names of a key list ("Left,A" -> {"Left", "A"}); nullopt when a name is unknown or the list is empty.
  static std::optional<std::vector<std::string>> key_list(std::string_view text);
  // Controller names of a list ("StickLeft,DpadLeft" -> {"StickLeft", "DpadLeft"}); nullopt when a
  // name is unknown, is A or B (confirm and back on every screen), or the list is empty.
  static std::optional<std::vector<std::string>> pad_list(std::string_view text);
  // The action other than `except` that `name` is bound to now; empty: none. `except` names the
  // family searched: a key of pad_action_keys() for a controller name, else a key name.
  static std::string_view action_using(const engine::KeyValueStore* store, std::string_view name,
                                       std::string_view except);
};

}  // namespace game
