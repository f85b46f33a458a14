// Input as the game reads it in a frame: keys with down/held/up edges, the pointer
// and touches with phases, and the device tilt. Back ends and script replay feed it
// between frames; the engine clears the edges at the start of each frame.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class Key {
  Unknown,
  Escape,  // the device's back key
  Enter,
  Space,
  Left,
  Right,
  Up,
  Down,
  W,
  A,
  S,
  D,
  E,
  Q,
  R,
  P,
  H,
  N,
  C,
  M,
  Tab,
  Backspace,
  F5,  // reloads the active scene from its file (windowed runs)
  F11,
  // Further keys a driving action may be bound to.
  B, F, G, I, J, K, L, O, T, U, V, X, Y, Z, Shift, Ctrl,
  Count
};

// "Escape", "Space", "W", ... (the names used by input scripts) and back; nullopt for unknown names.
std::optional<Key> key_from_name(std::string_view name);
std::string_view key_name(Key key);

enum class TouchPhase { Began, Moved, Stationary, Ended };

// A game controller's analogue state (an SDL controller, or the autopilot's virtual one).
struct Gamepad {
  bool connected = false;
  Vec2 left_stick{0.0f};      // -1..1, x right, y up
  float right_trigger = 0.0f;  // 0..1, gas
  float left_trigger = 0.0f;   // 0..1, brake and reverse
  bool south = false;          // A: confirm on every screen
  bool east = false;           // B: back on every screen
  bool west = false;           // X
  bool north = false;          // Y
  bool left_shoulder = false;
  bool right_shoulder = false;
  bool back = false;           // the small button left of the centre (Back, View, Select)
  bool start = false;
  bool left_stick_click = false;
  bool right_stick_click = false;
  bool dpad_up = false;
  bool dpad_down = false;
  bool dpad_left = false;
  bool dpad_right = false;
};

struct Touch {
  int id = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{0.0f};  // window pixels, origin top-left
  Vec2 delta{0.0f};     // movement since the previous frame, pixels
};

class Input {
 public:
  // Key went down in this frame.
  bool key_down(Key k) const { return down_[index(k)]; }
  // Key is held (including the frame it went down).
  bool key_held(Key k) const { return held_[index(k)]; }
  // Key was released in this frame.
  bool key_up(Key k) const { return up_[index(k)]; }

  // Touches active in this frame, including those that ended in it. The mouse's left button is touch id 0.
  const std::vector<Touch>& touches() const { return touches_; }
  int touch_count() const { return static_cast<int>(touches_.size()); }
  // Every touch change of this frame in the order it happened (a tap shows Began then Ended).
  const std::vector<Touch>& touch_events() const { return events_; }
  // Device tilt as gravity in device axes (x right, y up, z out of the screen), in g; (0,-1,0) when upright.
  Vec3 tilt() const { return tilt_; }
  // The first game controller (or the autopilot's virtual one).
  const Gamepad& gamepad() const { return gamepad_; }
  void set_gamepad(const Gamepad& g) { gamepad_ = g; }
  // The controller as the previous frame left it, for presses (a button that went down in this frame).
  const Gamepad& previous_gamepad() const { return previous_gamepad_; }
  // Window size in pixels, for converting touches to the UI canvas.
  Vec2 screen_size() const { return screen_size_; }

  // Feeding, for back ends and script replay.
  void set_key(Key k, bool down);
  void touch(int id, TouchPhase phase, Vec2 position);
  void set_tilt(Vec3 t) { tilt_ = t; }
  void set_screen_size(Vec2 s) { screen_size_ = s; }
  // Takes this frame's down edge of `k` away, for an overlay that answered the key itself.
  void consume_key_down(Key k) { down_[index(k)] = false; }
  // Releases every held key and touch (for focus loss).
  void release_all();
  // Clears this frame's edges and drops ended touches; called by the engine at the end of each frame.
  void end_frame();

 private:
  static size_t index(Key k) { return static_cast<size_t>(k); }
  static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
  std::array<bool, kKeys> down_{}, held_{}, up_{};
  std::vector<Touch> touches_;
  std::vector<Touch> events_;
  Vec3 tilt_{0.0f, -1.0f, 0.0f};
  Gamepad gamepad_;
  Gamepad previous_gamepad_;
  Vec2 screen_size_{1280.0f, 720.0f};
};

}  // namespace engine
