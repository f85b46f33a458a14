/*
 * Feeds the engine's input once per poll: SDL's queued events come first, each turned into a key
 * change, a touch phase or a window flag, and then the open controller is sampled as a whole.
 * Mouse and fingers share one touch interface, so the state kept between polls pairs a later move
 * or release with its press. Window flags are set here but not cleared, so a caller that reuses
 * the struct has to reset it.
 */
#include "render/SdlInput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Maps a raw axis to -1..1 with a dead zone of 0.15. The rest is stretched so the output grows
// from 0 at the zone's edge instead of jumping: 3277 is about 0.1 and gives 0, while 16384 is
// about 0.5 and gives (0.5 - 0.15) / 0.85, about 0.41.
float stick(Sint16 v) {
  // The clamp matters at the negative end, where -32768 / 32767 falls just below -1.
  float f = std::clamp(float(v) / 32767.0f, -1.0f, 1.0f);
  const float dead = 0.15f;
  if (std::abs(f) < dead) return 0.0f;
  return (f - std::copysign(dead, f)) / (1.0f - dead);
}

float trigger(Sint16 v) { return std::clamp(float(v) / 32767.0f, 0.0f, 1.0f); }

}  // namespace

// The controller opened in handle is owned here, so this object has to go before SDL is shut down.
SdlInput::~SdlInput() {
  if (controller_) SDL_GameControllerClose(controller_);
}

// Scancodes stand for positions on the keyboard, not letters, so W, A, S and D stay together on
// other layouts. Left and right modifiers, and the Enter keys, fold into one Key each.
Key SdlInput::key_for_scancode(int scancode) {
  switch (scancode) {
    case SDL_SCANCODE_ESCAPE:
    // Android's back button arrives as this scancode and so acts as Escape.
    case SDL_SCANCODE_AC_BACK:
      return Key::Escape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
      return Key::Enter;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_W: return Key::W;
    case SDL_SCANCODE_A: return Key::A;
    case SDL_SCANCODE_S: return Key::S;
    case SDL_SCANCODE_D: return Key::D;
    case SDL_SCANCODE_E: return Key::E;
    case SDL_SCANCODE_Q: return Key::Q;
    case SDL_SCANCODE_R: return Key::R;
    case SDL_SCANCODE_P: return Key::P;
    case SDL_SCANCODE_H: return Key::H;
    case SDL_SCANCODE_N: return Key::N;
    case SDL_SCANCODE_C: return Key::C;
    case SDL_SCANCODE_M: return Key::M;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_F5: return Key::F5;
    case SDL_SCANCODE_F11: return Key::F11;
    case SDL_SCANCODE_B: return Key::B;
    case SDL_SCANCODE_F: return Key::F;
    case SDL_SCANCODE_G: return Key::G;
    case SDL_SCANCODE_I: return Key::I;
    case SDL_SCANCODE_J: return Key::J;
    case SDL_SCANCODE_K: return Key::K;
    case SDL_SCANCODE_L: return Key::L;
    case SDL_SCANCODE_O: return Key::O;
    case SDL_SCANCODE_T: return Key::T;
    case SDL_SCANCODE_U: return Key::U;
    case SDL_SCANCODE_V: return Key::V;
    case SDL_SCANCODE_X: return Key::X;
    case SDL_SCANCODE_Y: return Key::Y;
    case SDL_SCANCODE_Z: return Key::Z;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
      return Key::Shift;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
      return Key::Ctrl;
    default: return Key::Unknown;
  }
}

// Events go before the controller read, so a controller plugged in during this drain is sampled in
// the same poll, and one just removed is no longer touched.
void SdlInput::poll(Input& input, Vec2 window_size, WindowEvents& events) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e, input, window_size, events);
  if (controller_) read_controller(input);
}

// Gives a finger the lowest free touch id. With ids 1 and 2 down, lifting the first frees 1, and
// the next finger gets 1 again while the other keeps 2.
int SdlInput::finger_touch_id(int64_t finger, bool create) {
  if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
  // A move or lift of a finger whose press was not seen, or was forgotten by release, gets -1 and
  // handle drops it.
  if (!create) return -1;
  // The search starts at 1 because 0 is the mouse.
  int id = 1;
  while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& kv) { return kv.second == id; })) ++id;
  fingers_[finger] = id;
  return id;
}

void SdlInput::handle(const SDL_Event& e, Input& input, Vec2 size, WindowEvents& events) {
  switch (e.type) {
    case SDL_QUIT:
      events.close = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: events.close = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: events.focus_lost = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: events.focus_gained = true; break;
        case SDL_WINDOWEVENT_MINIMIZED: events.minimized = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: events.restored = true; break;
        default: break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is dropped, so holding a key gives a single press.
      if (e.key.repeat) break;
      Key k = key_for_scancode(e.key.keysym.scancode);
      bool down = e.type == SDL_KEYDOWN;
      // F11 raises the flag on the press only, and still reaches the input as a key.
      if (k == Key::F11 && down) events.toggle_fullscreen = true;
      if (k != Key::Unknown) input.set_key(k, down);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      // SDL can also report touches as mouse events under this id. They are skipped because the
      // finger events below already cover them, and one tap would otherwise count as two touches.
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
        mouse_down_ = true;
        input.touch(0, TouchPhase::Began, Vec2(float(e.button.x), float(e.button.y)));
      }
      break;
    case SDL_MOUSEMOTION:
      // Motion without the button held is ignored, so touch 0 moves only between its start and
      // end.
      if (mouse_down_ && e.motion.which != SDL_TOUCH_MOUSEID)
        input.touch(0, TouchPhase::Moved, Vec2(float(e.motion.x), float(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      // Requiring mouse_down_ keeps a button let go after release from ending a touch that was
      // already forgotten.
      if (e.button.button == SDL_BUTTON_LEFT && mouse_down_ && e.button.which != SDL_TOUCH_MOUSEID) {
        mouse_down_ = false;
        input.touch(0, TouchPhase::Ended, Vec2(float(e.button.x), float(e.button.y)));
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are shares of the window.
      Vec2 p(e.tfinger.x * size.x, e.tfinger.y * size.y);
      // Only a press may create an id; moves and lifts must find theirs.
      int id = finger_touch_id(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) break;
      if (e.type == SDL_FINGERDOWN) {
        input.touch(id, TouchPhase::Began, p);
      } else if (e.type == SDL_FINGERMOTION) {
        input.touch(id, TouchPhase::Moved, p);
      } else {
        input.touch(id, TouchPhase::Ended, p);
        // Erased after the end is reported, which frees the id for the next press.
        fingers_.erase(e.tfinger.fingerId);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // While one controller is open, others that are added are ignored.
      if (!controller_) {
        // On this event `which` is a device index, but on removal it is an instance id, so the
        // instance id is stored now for the comparison there.
        controller_ = SDL_GameControllerOpen(e.cdevice.which);
        if (controller_) controller_id_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_));
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (controller_ && e.cdevice.which == controller_id_) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
        controller_id_ = -1;
        // With controller_ null, poll stops sampling, so a blank state is sent here to replace the
        // last sticks and buttons.
        input.set_gamepad(Gamepad{});
      }
      break;
    default:
      break;
  }
}

void SdlInput::read_controller(Input& input) {
  Gamepad g;
  g.connected = true;
  // SDL's vertical axis grows downwards; the minus sign makes pushing the stick up positive.
  g.left_stick = Vec2(stick(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTX)),
                      -stick(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTY)));
  g.right_trigger = trigger(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
  g.left_trigger = trigger(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
  auto button = [this](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(controller_, b) != 0; };
  g.south = button(SDL_CONTROLLER_BUTTON_A);
  g.east = button(SDL_CONTROLLER_BUTTON_B);
  g.west = button(SDL_CONTROLLER_BUTTON_X);
  g.north = button(SDL_CONTROLLER_BUTTON_Y);
  g.left_shoulder = button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  g.right_shoulder = button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  g.back = button(SDL_CONTROLLER_BUTTON_BACK);
  g.start = button(SDL_CONTROLLER_BUTTON_START);
  g.left_stick_click = button(SDL_CONTROLLER_BUTTON_LEFTSTICK);
  g.right_stick_click = button(SDL_CONTROLLER_BUTTON_RIGHTSTICK);
  g.dpad_up = button(SDL_CONTROLLER_BUTTON_DPAD_UP);
  g.dpad_down = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  g.dpad_left = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  g.dpad_right = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  input.set_gamepad(g);
}

}  // namespace engine
