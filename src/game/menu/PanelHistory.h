// The menu's panel history: the main panel first, the panel shown now last. Opening a panel
// puts it on top, Back takes the top away and lands on the one beneath, and a panel of the
// history that has gone starts it again from the main panel. Showing and hiding the panels,
// and what landing on one does (its banner, the garage's car), stay with the menu.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "engine/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

class PanelHistory {
 public:
  using Panel = engine::Ref<engine::SceneObject>;

  // The history holds `main` alone.
  void start(const Panel& main);
  void push(const Panel& panel);
  // Takes the top away and returns the panel landed on: the one beneath, or `main` alone again
  // when that one has gone (null when `main` has gone too). Null, and nothing taken, while
  // only the main panel is left.
  engine::SceneObject* pop(const Panel& main);

  // True when `shown` is on top and shown, and no other panel of the history nor of `others`
  // (panels that open over it from outside, such as the calendar) is shown.
  bool holds(const engine::SceneObject* shown, std::span<engine::SceneObject* const> others) const;

  std::size_t size() const { return panels_.size(); }
  bool empty() const { return panels_.empty(); }
  const Panel& back() const { return panels_.back(); }
  auto begin() const { return panels_.begin(); }
  auto end() const { return panels_.end(); }

 private:
  std::vector<Panel> panels_;
};

}  // namespace game
