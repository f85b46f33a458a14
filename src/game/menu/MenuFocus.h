// Keyboard and game-controller use of the menu: the arrow keys (or the left stick)
// move a visible focus ring to the nearest button in that direction, Enter (or the
// controller's confirm button) presses it, the first press too: with nothing focused yet it
// presses the button that takes the focus first. Only buttons that a tap at their centre
// would reach take the focus, so a panel over the menu keeps it inside itself. A
// touch or click hides the ring until the next arrow key.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Button;
}

namespace game {

class MenuFocus : public engine::Component {
 public:
  // The ring drawn around the focused button (an object under the canvas); hidden without a focus.
  engine::Ref<engine::SceneObject> ring;
  // When given, the focus works only while one of these panels is shown (the level's panels,
  // not its HUD, whose arrows drive the car).
  std::vector<engine::Ref<engine::SceneObject>> only_over;
  // Buttons that take the focus first when nothing has it, the first one a tap could reach
  // (the won panel's NEXT, the lost panel's RESTART), before the one nearest the centre.
  std::vector<engine::Ref<engine::SceneObject>> first_focus;

  void on_update() override;

  // The focused button, or null.
  engine::Button* focused() const;
  // Moves the focus towards `direction` (canvas axes, y down); takes the button nearest the
  // centre of the screen when nothing is focused. False when no button can take it.
  bool move(engine::Vec2 direction);

  const engine::FieldTable* fields() const override;

 private:
  void place_ring();
  bool over_a_panel() const;
  // The focused button, also once pressing it made it the current choice (the shop's open tab):
  // the ring stays on it and the next arrow moves on from it.
  engine::Button* held() const;
  engine::Ref<engine::Button> focus_;
  engine::Vec2 stick_{0.0f};
  bool south_ = false;
  bool east_ = false;
};

}  // namespace game
