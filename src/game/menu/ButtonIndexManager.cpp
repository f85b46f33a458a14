/*
 * Turns a page index into level numbers and positions for a fixed set of buttons. The buttons are
 * collected from the pooled list on first use, and each setIndex then renumbers and places the
 * same ones again. Positions come from the scene file as a flat list of numbers.
 */
#include "game/menu/ButtonIndexManager.h"

#include <cassert>

#include "engine/FieldTable.h"
#include "engine/SceneObject.h"
#include "engine/ui/PooledList.h"
#include "engine/ui/UiRect.h"
#include "game/menu/ButtonManager.h"

namespace game {

// Searches only while _buttons is empty, so a call made before the list has items is repeated by
// the next one.
void ButtonIndexManager::find_buttons() {
  if (!_buttons.empty()) return;
  // The list builds the buttons when the scene loads; they are ours from then on.
  if (auto* list = object().get_component<engine::PooledList>())
    for (size_t i = 0; i < list->item_count(); ++i)
      if (engine::SceneObject* item = list->item(i))
        if (auto* button = item->get_component<ButtonManager>()) _buttons.push_back(button->ref<ButtonManager>());
}

int ButtonIndexManager::getButtonCount() {
  find_buttons();
  return static_cast<int>(_buttons.size());
}

void ButtonIndexManager::setIndex(int index, int maxStage) {
  find_buttons();
  // Button j takes position j below, so both lists must have the same length.
  assert(_buttonPositions.size() == _buttons.size() && "give every level button of the frame a position");
  _index = index;
  const int c = getButtonCount();
  const bool mirrored = _isRequireReverse && (index % 2 != 0);
  for (int j = 0; j < c; ++j) {
    ButtonManager* button = _buttons[static_cast<size_t>(j)].get();
    if (!button) continue;
    // Levels count from 1 and pages from 0: with 10 buttons, page 2 and j = 3 give level 24.
    button->setButton(index * c + j + 1, maxStage, false);
    engine::Vec2 at = _buttonPositions[static_cast<size_t>(j)];
    if (mirrored) at.x = -at.x;
    if (auto* rect = button->object().get_component<engine::UiRect>()) rect->anchored_position = at;
  }
}

const engine::FieldTable* ButtonIndexManager::fields() const {
  using engine::FieldTable;
  using T = ButtonIndexManager;
  static const FieldTable table(
      "ButtonIndexManager",
      {
          FieldTable::field<T>("_isRequireReverse", &T::_isRequireReverse),
          FieldTable::custom("_buttonPositions", engine::FieldType::FloatList,
                             [](engine::Component& c, const engine::FieldInput& in) {
                               const auto& xy = std::get<std::vector<float>>(in.data);
                               auto& positions = static_cast<T&>(c)._buttonPositions;
                               positions.clear();
                               // Reads pairs; a last value without a partner is dropped, so 10,
                               // 20, 30 gives the single position (10, 20).
                               for (size_t i = 0; i + 1 < xy.size(); i += 2) positions.emplace_back(xy[i], xy[i + 1]);
                             }),
      });
  return &table;
}

}  // namespace game
