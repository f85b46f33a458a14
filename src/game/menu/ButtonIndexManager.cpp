#include "game/menu/ButtonIndexManager.h"

#include <cassert>

#include "engine/SceneObject.h"
#include "engine/ui/UiRect.h"
#include "game/menu/ButtonManager.h"

namespace game {

void ButtonIndexManager::setIndex(int index, int maxStage) {
  assert(_buttonPositions.size() == _buttons.size() && "give every level button of the frame a position");
  _index = index;
  const int c = getButtonCount();
  const bool mirrored = _isRequireReverse && (index % 2 != 0);
  for (int j = 0; j < c; ++j) {
    ButtonManager* button = _buttons[static_cast<size_t>(j)].get();
    if (!button) continue;
    button->setButton(index * c + j + 1, maxStage, false);
    engine::Vec2 at = _buttonPositions[static_cast<size_t>(j)];
    if (mirrored) at.x = -at.x;
    if (auto* rect = button->object().get_component<engine::UiRect>()) rect->anchored_position = at;
  }
}

}  // namespace game
