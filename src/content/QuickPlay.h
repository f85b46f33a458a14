// The menu's play shortcut: opens the next level to play (one past the highest
// finished, at most 500) through the loading panel and its asynchronous load.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace content {

class QuickPlay : public engine::Component {
 public:
  // The loading panel; it carries the loading screen that loads the gameplay scene.
  engine::Ref<engine::SceneObject> loadingPanel;

  void on_update() override;
  // Chooses the level and shows the loading panel.
  void Play();
  const engine::MethodTable* methods() const override;
};

}  // namespace content
