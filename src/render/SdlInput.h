// Turns SDL events into the engine's input: keys, the mouse's left button as touch 0,
// fingers as touches 1.., and the first game controller; window events (close, focus,
// minimise, restore, size) are handed back to the window system.
#pragma once

#include <cstdint>
#include <map>

#include "engine/Input.h"

typedef struct _SDL_GameController SDL_GameController;
union SDL_Event;

namespace engine {

// The window events of one poll.
struct WindowEvents {
  bool close = false;
  bool focus_lost = false;
  bool focus_gained = false;
  bool minimized = false;
  bool restored = false;
  bool toggle_fullscreen = false;  // F11 went down
};

class SdlInput {
 public:
  SdlInput() = default;
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Drains SDL's event queue into `input`. `window_size` is in the mouse's units (window
  // coordinates); touches are reported in them too.
  void poll(Input& input, Vec2 window_size, WindowEvents& events);
  // The engine key of an SDL scancode; Key::Unknown for keys the game does not use.
  static Key key_for_scancode(int scancode);
  bool has_controller() const { return controller_ != nullptr; }
  // Forgets held mouse buttons and fingers (after Input::release_all on focus loss).
  void release() {
    mouse_down_ = false;
    fingers_.clear();
  }

 private:
  void handle(const SDL_Event& e, Input& input, Vec2 window_size, WindowEvents& events);
  void read_controller(Input& input);
  int finger_touch_id(int64_t finger, bool create);

  std::map<int64_t, int> fingers_;  // SDL finger id -> touch id (1..)
  bool mouse_down_ = false;
  SDL_GameController* controller_ = nullptr;
  int32_t controller_id_ = -1;
};

}  // namespace engine
