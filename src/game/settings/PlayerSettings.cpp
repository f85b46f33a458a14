/*
 * Holds a table of settings, each with its type, default and allowed values, and reads and writes
 * the key-value store against it. A read finds the table row, tests the type and range of what is
 * stored, and falls back to the row's default when the test fails, logging the bad value but
 * leaving it in the store. A write goes through the same range or form tests first and returns
 * false without touching the store when they fail. The put functions leave saving to the caller,
 * while the set functions and reset save at once. Control bindings are text settings of one or two
 * names, and a search over them tells which action already uses a name.
 */
#include "game/settings/PlayerSettings.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <mutex>
#include <set>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/store/KeyValueStore.h"
#include "vehicle/DrivePad.h"

namespace game {
namespace {

using engine::KeyValueStore;

// Int settings keep their default and bounds as floats too. That is exact for the small whole
// numbers in the table, and get_int casts the result back.
SettingSpec number(std::string_view key, SettingType type, float def, float lo, float hi, std::string_view what) {
  SettingSpec s{key, type};
  s.number = def;
  s.min = lo;
  s.max = hi;
  s.description = what;
  return s;
}

// The default is not tested here, and get_text returns it untested, so it must itself satisfy the
// rule fits_text applies for its kind.
SettingSpec text(std::string_view key, TextKind kind, std::string_view def, std::vector<std::string_view> choices,
                 std::string_view what) {
  SettingSpec s{key, SettingType::Text};
  s.text = def;
  s.kind = kind;
  s.choices = std::move(choices);
  s.description = what;
  return s;
}

SettingSpec keys(std::string_view key, std::string_view def, std::string_view what) {
  return text(key, TextKind::Keys, def, {}, what);
}

SettingSpec pad(std::string_view key, std::string_view def, std::string_view what) {
  return text(key, TextKind::PadControls, def, {}, what);
}

const std::vector<SettingSpec>& specs() {
  using T = SettingType;
  namespace k = setting;
  // Built on the first call and not changed afterwards, so the pointers from find() and the span
  // from table() stay valid. The lookup returns the first row with a key, so each key needs a row
  // of its own.
  static const std::vector<SettingSpec> table = {
      number(k::master_volume, T::Float, 1.0f, 0.0f, 1.0f, "loudness of everything the game plays, 0 silent to 1 full"),
      number(k::effects_volume, T::Float, 1.0f, 0.0f, 1.0f, "loudness of the sounds (engine, siren, clicks, coins)"),
      number(k::music_volume, T::Float, 0.6f, 0.0f, 1.0f, "loudness of the menu and driving music"),
      number(k::fullscreen, T::Int, 0.0f, 0.0f, 1.0f, "1: the window fills the screen at start (F11 switches)"),
      text(k::window_size, TextKind::WindowSize, "1280x720", {"1280x720", "1600x900", "1920x1080", "2560x1440"},
           "size of the window when not fullscreen, WIDTHxHEIGHT from 640x360 to 7680x4320"),
      text(k::quality, TextKind::Choice, "auto", {"auto", "low", "medium", "high"},
           "graphics preset: shadows, anti-aliasing and resolution scale"),
      text(k::quality_auto, TextKind::Choice, "", {"", "low", "medium", "high"},
           "the preset \"auto\" settled on last, kept by the renderer; empty: not measured yet"),
      text(k::language, TextKind::Language, "", {},
           "language code of the game's texts (\"de\", \"pt_BR\"); empty: from the environment"),
      number(k::steering_sensitivity, T::Float, 1.0f, 0.5f, 2.0f,
             "how far the keys and controller turn the wheels per moment, 1 as designed"),
      number(k::control_mode, T::Int, 0.0f, 0.0f, 3.0f,
             "control mode a level starts in: 0 buttons, 1 tilt (only with a tilt sensor), 2 wheel, 3 joystick"),
      number(k::siren, T::Int, 0.0f, 0.0f, 1.0f, "1: the siren is off in the next level, 0: on"),
      number(k::rate, T::Int, 0.0f, 0.0f, 1.0f, "1: the player opened the rating page, so the prompt is not shown"),
      number(k::orbit_pitch, T::Float, 22.0f, -360.0f, 360.0f, "garage camera's pitch when the menu last closed, degrees"),
      number(k::orbit_yaw, T::Float, 200.0f, -1.0e9f, 1.0e9f, "garage camera's turn when the menu last closed, degrees"),
      number(k::orbit_distance, T::Float, 0.0f, -100.0f, 100.0f, "garage camera's zoom when the menu last closed"),
      keys(k::key_steer_left, "Left,A", "keys that steer left (one or two key names)"),
      keys(k::key_steer_right, "Right,D", "keys that steer right"),
      keys(k::key_throttle, "Up,W", "keys that drive forward"),
      keys(k::key_brake, "Space", "keys that brake (and reverse at a standstill)"),
      keys(k::key_reverse, "Down,S", "keys that brake and, at a standstill, reverse"),
      keys(k::key_siren, "Q", "key that switches the siren"),
      keys(k::key_pause, "P", "key that pauses (Escape always does too)"),
      keys(k::key_camera, "C", "key that switches between the chase view and the high view"),
      pad(k::pad_steer_left, "StickLeft,DpadLeft", "controller stick half or buttons that steer left"),
      pad(k::pad_steer_right, "StickRight,DpadRight", "controller stick half or buttons that steer right"),
      pad(k::pad_throttle, "RT", "controller trigger or button that drives forward"),
      pad(k::pad_brake, "LT", "controller trigger or button that brakes (and reverses at a standstill)"),
      pad(k::pad_reverse, "X", "controller button that brakes and, at a standstill, reverses"),
      pad(k::pad_siren, "Y", "controller button that switches the siren"),
      pad(k::pad_pause, "Start", "controller button that pauses"),
      pad(k::pad_camera, "RB", "controller button that switches between the chase view and the high view"),
  };
  return table;
}

// action_using walks this list in order and names the first match. A binding that has a table row
// but is absent here would not be found as a conflict.
constexpr std::string_view kActions[] = {setting::key_steer_left, setting::key_steer_right, setting::key_throttle,
                                         setting::key_brake,      setting::key_reverse,     setting::key_siren,
                                         setting::key_pause,      setting::key_camera};
constexpr std::string_view kPadActions[] = {setting::pad_steer_left, setting::pad_steer_right, setting::pad_throttle,
                                            setting::pad_brake,      setting::pad_reverse,     setting::pad_siren,
                                            setting::pad_pause,      setting::pad_camera};

// One or two distinct names, comma between, each one `accepts`.
template <class Accepts>
std::optional<std::vector<std::string>> name_list(std::string_view text, Accepts accepts) {
  // For "Left,A" the first pass takes "Left" (comma at 4) and moves start to 5; the second finds
  // no comma, takes "A" and moves start to 7, past the size of 6, which ends the loop. Because the
  // loop also runs at start == size, an empty text or a trailing comma hands `accepts` an empty
  // name instead of being skipped.
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view name = text.substr(start, comma - start);
    if (!accepts(name)) return std::nullopt;
    // A repeated name refuses the whole text rather than being dropped, so "A,A" is not read as
    // "A".
    if (std::find(names.begin(), names.end(), name) != names.end()) return std::nullopt;
    names.emplace_back(name);
    start = comma + 1;
  }
  if (names.empty() || names.size() > 2) return std::nullopt;
  return names;
}

// For keys the code itself names: the key must be in the table, as the result is dereferenced. Use
// find() where a key may be unknown.
const SettingSpec& entry(std::string_view key) {
  const SettingSpec* s = PlayerSettings::find(key);
  assert(s && "add the setting to the table in PlayerSettings.cpp");
  return *s;
}

// Cuts the six decimals std::to_string writes: "0.600000" becomes "0.6" and "1.000000" becomes
// "1". Zeros go only while a point is present, so "10.000000" stops at "10" and does not shrink to
// "1".
std::string number_text(float v) {
  std::string s = std::to_string(v);
  while (s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) {
    const bool dot = s.back() == '.';
    s.pop_back();
    if (dot) break;
  }
  return s;
}

// Words the rule for the log line, such as "a whole number from 0 to 3". It is only a description;
// the tests are in fits and fits_text, so a changed rule needs changing in both places.
std::string range_text(const SettingSpec& s) {
  if (s.type != SettingType::Text) return (s.type == SettingType::Int ? "a whole number from " : "a number from ") +
                                          number_text(s.min) + " to " + number_text(s.max);
  switch (s.kind) {
    case TextKind::Keys: return "one or two key names";
    case TextKind::PadControls: return "one or two controller names";
    case TextKind::WindowSize: return "WIDTHxHEIGHT";
    case TextKind::Language: return "a language code";
    case TextKind::Choice: break;
  }
  std::string c;
  for (auto v : s.choices) c += (c.empty() ? "" : ", ") + std::string(v);
  return "one of " + c;
}

// One line per bad value: the same tampered value read every frame is reported once.
void report(const SettingSpec& s, const std::string& held, const std::string& used) {
  // The set is shared by every caller, so the lock covers both the lookup and the logging.
  static std::mutex lock;
  static std::set<std::string> reported;
  std::lock_guard guard(lock);
  // Key and held text together identify a report, so a different bad value under the same key gets
  // its own line.
  if (!reported.insert(std::string(s.key) + '\n' + held).second) return;
  engine::log("settings: \"" + std::string(s.key) + "\" holds " + held + ", not " + range_text(s) + "; using " +
              used);
}

// Strings are quoted, so a stored text "5" and a stored number 5 read differently in the log and
// count as two reports.
std::string held_text(const KeyValueStore& store, std::string_view key) {
  switch (store.type_of(key)) {
    case KeyValueStore::Type::Int: return std::to_string(store.get_int(key, 0));
    case KeyValueStore::Type::Float: return number_text(store.get_float(key, 0.0f));
    case KeyValueStore::Type::String: return "\"" + store.get_string(key, "") + "\"";
    case KeyValueStore::Type::None: break;
  }
  return "nothing";
}

// Both bounds are allowed values; NaN and the infinities fail.
bool fits(const SettingSpec& s, float v) { return std::isfinite(v) && v >= s.min && v <= s.max; }

// The whole text must be the number: from_chars skips no spaces and takes no plus sign, and the
// end test refuses trailing characters. Empty text and numbers too big for an int come back as an
// error and fail as well.
bool whole_number(std::string_view t, int lo, int hi) {
  int v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  return ec == std::errc() && end == t.data() + t.size() && v >= lo && v <= hi;
}

bool fits_text(const SettingSpec& s, std::string_view t) {
  switch (s.kind) {
    case TextKind::Choice: return std::find(s.choices.begin(), s.choices.end(), t) != s.choices.end();
    case TextKind::Keys: return PlayerSettings::key_list(t).has_value();
    case TextKind::PadControls: return PlayerSettings::pad_list(t).has_value();
    // Splits at the first 'x': "1280x720" gives 1280, within 640 to 7680, and 720, within 360 to
    // 4320. A second 'x' lands in the height and fails there. The sizes listed in the table are
    // not consulted, so "1000x700" is accepted too.
    case TextKind::WindowSize: {
      const size_t x = t.find('x');
      return x != std::string_view::npos && whole_number(t.substr(0, x), 640, 7680) &&
             whole_number(t.substr(x + 1), 360, 4320);
    }
    // Tests the form only, not whether texts exist for the language. Digits and dots are refused,
    // so "pt_BR" passes and "pt_BR.UTF-8" does not.
    case TextKind::Language:
      if (t.empty()) return true;
      if (t.size() > 16) return false;
      return std::all_of(t.begin(), t.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-' || c == '@';
      });
  }
  return false;
}

// A stored int serves a Float setting, but a stored float is refused for an Int setting even when
// it is whole, such as 1.0. Strings are refused for both.
std::optional<float> stored_number(const KeyValueStore& store, const SettingSpec& s) {
  switch (store.type_of(s.key)) {
    case KeyValueStore::Type::Int: return static_cast<float>(store.get_int(s.key, 0));
    case KeyValueStore::Type::Float:
      if (s.type == SettingType::Int) return std::nullopt;
      return store.get_float(s.key, 0.0f);
    default: return std::nullopt;
  }
}

// A missing store or key is normal and gives the default silently; only a value that is present
// and unusable is reported. A siren setting holding 5 fails the maximum of 1, is logged as not
// being a whole number from 0 to 1, and reads as 0.
float read_number(const KeyValueStore* store, const SettingSpec& s) {
  if (!store || !store->has(s.key)) return s.number;
  if (auto v = stored_number(*store, s); v && fits(s, *v)) return *v;
  report(s, held_text(*store, s.key), number_text(s.number));
  return s.number;
}

}  // namespace

std::span<const SettingSpec> PlayerSettings::table() { return specs(); }

const SettingSpec* PlayerSettings::find(std::string_view key) {
  for (const auto& s : specs())
    if (s.key == key) return &s;
  return nullptr;
}

std::span<const std::string_view> PlayerSettings::action_keys() { return kActions; }
std::span<const std::string_view> PlayerSettings::pad_action_keys() { return kPadActions; }

int PlayerSettings::get_int(const KeyValueStore* store, std::string_view key) {
  const SettingSpec& s = entry(key);
  assert(s.type == SettingType::Int);
  return static_cast<int>(read_number(store, s));
}

float PlayerSettings::get_float(const KeyValueStore* store, std::string_view key) {
  const SettingSpec& s = entry(key);
  assert(s.type != SettingType::Text);
  return read_number(store, s);
}

// Returns a copy that the caller owns. A value of another type counts as bad just like a text of
// the wrong form, and both give the table's default after a report.
std::string PlayerSettings::get_text(const KeyValueStore* store, std::string_view key) {
  const SettingSpec& s = entry(key);
  assert(s.type == SettingType::Text);
  if (!store || !store->has(key)) return std::string(s.text);
  if (store->type_of(key) == KeyValueStore::Type::String) {
    std::string t = store->get_string(key, "");
    if (fits_text(s, t)) return t;
  }
  report(s, held_text(*store, key), "\"" + std::string(s.text) + "\"");
  return std::string(s.text);
}

// Accepts Int and Float settings and stores the value in the setting's own type. It does not save,
// so a caller can write several values and save once.
bool PlayerSettings::put_int(KeyValueStore* store, std::string_view key, int value) {
  const SettingSpec& s = entry(key);
  if (!store || s.type == SettingType::Text || !fits(s, static_cast<float>(value))) return false;
  if (s.type == SettingType::Float) store->set_float(key, static_cast<float>(value));
  else store->set_int(key, value);
  return true;
}

// Int settings are refused here, because stored_number would reject a float entry for them on the
// next read.
bool PlayerSettings::put_float(KeyValueStore* store, std::string_view key, float value) {
  const SettingSpec& s = entry(key);
  if (!store || s.type != SettingType::Float || !fits(s, value)) return false;
  store->set_float(key, value);
  return true;
}

bool PlayerSettings::set_int(KeyValueStore* store, std::string_view key, int value) {
  if (!put_int(store, key, value)) return false;
  // The store cannot be null at this point, as put_int returns false for a null one. The returned
  // true means the value was accepted and does not reflect the outcome of the save.
  store->save();
  return true;
}

bool PlayerSettings::set_float(KeyValueStore* store, std::string_view key, float value) {
  if (!put_float(store, key, value)) return false;
  store->save();
  return true;
}

// Uses the same fits_text as get_text, so a text accepted here is also accepted when read back.
bool PlayerSettings::set_text(KeyValueStore* store, std::string_view key, std::string_view value) {
  const SettingSpec& s = entry(key);
  if (!store || s.type != SettingType::Text || !fits_text(s, value)) return false;
  store->set_string(key, value);
  store->save();
  return true;
}

// Removes the entries instead of writing defaults, so later reads take whatever default the table
// holds. Each key must be in the table, and the store is saved once after the last removal.
void PlayerSettings::reset(KeyValueStore* store, std::span<const std::string_view> keys) {
  if (!store) return;
  for (auto key : keys) store->remove(entry(key).key);
  store->save();
}

std::optional<std::vector<std::string>> PlayerSettings::key_list(std::string_view text) {
  return name_list(text, [](std::string_view name) {
    // Escape and Enter stay the back and confirm keys of every screen.
    auto key = engine::key_from_name(name);
    return key && *key != engine::Key::Escape && *key != engine::Key::Enter;
  });
}

std::optional<std::vector<std::string>> PlayerSettings::pad_list(std::string_view text) {
  return name_list(text, [](std::string_view name) {
    // A and B stay the confirm and back buttons of every screen.
    auto control = engine::pad_control_from_name(name);
    return control && *control != engine::PadControl::A && *control != engine::PadControl::B;
  });
}

// Looks for another action bound to `name`, skipping `except`, the action being bound. The prefix
// of `except` also picks the device: "pad_" searches the controller bindings, anything else the
// keyboard ones. Returns the setting key of the first match, or an empty view when the name is
// free.
std::string_view PlayerSettings::action_using(const KeyValueStore* store, std::string_view name,
                                              std::string_view except) {
  const bool pad = except.rfind("pad_", 0) == 0;
  for (auto action : pad ? std::span<const std::string_view>(kPadActions) : std::span<const std::string_view>(kActions)) {
    if (action == except) continue;
    // Reading through get_text makes defaults count as bindings: with nothing stored, "A" asked
    // for the brake key finds the steer-left action, whose default is "Left,A". Names are compared
    // exactly, including case.
    auto names = pad ? pad_list(get_text(store, action)) : key_list(get_text(store, action));
    if (names && std::find(names->begin(), names->end(), name) != names->end()) return action;
  }
  return {};
}

}  // namespace game
