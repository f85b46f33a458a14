// One level button of the level pages: shows its number, is hidden outside
// 1..number of levels, and is locked (padlock shown, clicks off) above the next open
// level; a level won shows its best stars. Its object is named "Level N" after the
// number it shows, so scripts can click it; a click starts that level through the menu
// controller.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Text;
}

namespace game {

class ButtonManager : public engine::Component {
 public:
  // The text widget showing the number.
  engine::Ref<engine::Text> _stageNumber;
  // The padlock icon.
  engine::Ref<engine::SceneObject> LOCK_OBJ;
  // The row of three stars and its star images, lit up to the level's best.
  engine::Ref<engine::SceneObject> StarsRow;
  std::vector<engine::Ref<engine::SceneObject>> StarImages;
  // The level number shown now.
  int _number = 0;

  // Shows level `number` of `maxStage`; `reversed` is ignored.
  void setButton(int number, int maxStage, bool reversed);
  // Starts the level shown (the button's click).
  void startGame();

  // Lights the tile's stars for level `number`'s best; the row shows once the level is won.
  void show_stars(int number);

  // The object name of the button showing level `number`: "Level 12".
  static std::string object_name(int number);

  const engine::MethodTable* methods() const override;
  const engine::FieldTable* fields() const override;
};

}  // namespace game
