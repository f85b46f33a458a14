/*
 * Turns key and touch changes fed in during a frame into state readable until end_frame. set_key
 * and touch compare each change with what is already held or active. end_frame then drops edges
 * and events, while held keys and unfinished touches carry over.
 */
#include "engine/Input.h"

#include <algorithm>
#include <string>

namespace engine {
namespace {

// Indexed by Key's value, so the order must match the enum.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kNames = {
    "Unknown", "Escape", "Enter", "Space", "Left", "Right", "Up", "Down", "W", "A", "S", "D",
    "E",       "Q",      "R",     "P",     "H",    "N",     "C",  "M",    "Tab", "Backspace", "F5", "F11",
    "B", "F", "G", "I", "J", "K", "L", "O", "T", "U", "V", "X", "Y", "Z", "Shift", "Ctrl"};

}  // namespace

std::optional<Key> key_from_name(std::string_view name) {
  // Starts at 1, so "Unknown" yields nullopt.
  for (size_t i = 1; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<Key>(i);
  return std::nullopt;
}

std::string_view key_name(Key key) { return kNames[static_cast<size_t>(key)]; }

void Input::set_key(Key k, bool down) {
  size_t i = index(k);
  // A repeated down sets no new edge; press and release within one frame leave both edges set.
  if (down && !held_[i]) down_[i] = true;
  if (!down && held_[i]) up_[i] = true;
  held_[i] = down;
}

void Input::touch(int id, TouchPhase phase, Vec2 position) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
  if (it == touches_.end()) {
    if (phase != TouchPhase::Began) return;  // a move or end without a start is noise
    touches_.push_back(Touch{id, TouchPhase::Began, position, Vec2(0.0f)});
    events_.push_back(touches_.back());
    return;
  }
  // Needs the old position: x going 10, 13, 18 records deltas 3 and 5, while the touch accumulates
  // 8.
  events_.push_back(Touch{id, phase, position, position - it->position});
  it->delta += position - it->position;
  it->position = position;
  // A touch that began in this frame keeps Began so readers see the start.
  if (it->phase != TouchPhase::Began || phase == TouchPhase::Ended) it->phase = phase;
}

void Input::release_all() {
  for (size_t i = 0; i < kKeys; ++i)
    if (held_[i]) set_key(static_cast<Key>(i), false);
  for (auto& t : touches_) t.phase = TouchPhase::Ended;
}

void Input::end_frame() {
  down_.fill(false);
  up_.fill(false);
  events_.clear();
  previous_gamepad_ = gamepad_;
  // Must precede the loop, which would overwrite Ended with Stationary.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.delta = Vec2(0.0f);
  }
}

}  // namespace engine
