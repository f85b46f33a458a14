// The keys of the driving actions (one or two each), as the player's settings bind them;
// ControlMode reads the held ones, the level manager the pressed ones.
#pragma once

#include <array>

#include "engine/Input.h"

namespace engine {

enum class DriveAction { SteerLeft, SteerRight, Throttle, Brake, Reverse, Siren, Pause, Camera, Count };

struct DriveKeys {
  static constexpr size_t kActions = static_cast<size_t>(DriveAction::Count);
  // Key::Unknown marks an empty second slot.
  std::array<std::array<Key, 2>, kActions> keys = {{{Key::Left, Key::A},
                                                     {Key::Right, Key::D},
                                                     {Key::Up, Key::W},
                                                     {Key::Space, Key::Unknown},
                                                     {Key::Down, Key::S},
                                                     {Key::Q, Key::Unknown},
                                                     {Key::P, Key::Unknown},
                                                     {Key::C, Key::Unknown}}};

  const std::array<Key, 2>& of(DriveAction a) const { return keys[static_cast<size_t>(a)]; }
  // A key of the action is held / went down this frame.
  bool held(const Input& in, DriveAction a) const {
    for (Key k : of(a))
      if (k != Key::Unknown && in.key_held(k)) return true;
    return false;
  }
  bool pressed(const Input& in, DriveAction a) const {
    for (Key k : of(a))
      if (k != Key::Unknown && in.key_down(k)) return true;
    return false;
  }
};

}  // namespace engine
