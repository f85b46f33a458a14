// One page frame of the level pages: numbers its level buttons for a page and puts
// each at its place, mirrored on odd pages when asked.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace game {

class ButtonManager;

class ButtonIndexManager : public engine::Component {
 public:
  // The page shown now.
  int _index = 0;
  // Mirror the layout horizontally on odd pages.
  bool _isRequireReverse = false;
  // The frame's level buttons, in order: the items of the frame's pooled list.
  std::vector<engine::Ref<ButtonManager>> _buttons;
  // The anchored position of each button, same order and length as _buttons; a scene file
  // writes them as one list of x, y pairs.
  std::vector<engine::Vec2> _buttonPositions;

  // Shows page `index` of a game of `maxStage` levels.
  void setIndex(int index, int maxStage);
  // The number of buttons of the frame.
  int getButtonCount();

  const engine::FieldTable* fields() const override;

 private:
  void find_buttons();
};

}  // namespace game
