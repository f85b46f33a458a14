// The shop's tabs show which page is open: the tab of the page on show is the current choice
// (not interactable, drawn in its button's "chosen_color"), every other tab can be pressed.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

class ShopTabs : public engine::Component {
 public:
  // Tab i opens page i; both lists are of one length.
  std::vector<engine::Ref<engine::SceneObject>> tabs;
  std::vector<engine::Ref<engine::SceneObject>> pages;

  void on_update() override;
  const engine::FieldTable* fields() const override;
};

}  // namespace game
