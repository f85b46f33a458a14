// The menu's play shortcut: opens the next level to play (one past the highest
// finished, at most 500) through the loading panel and its asynchronous load, and
// shows the coin balance.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"

namespace game {

class QuickPlay : public engine::Component {
 public:
  // The loading panel; it carries the loading screen that loads the gameplay scene.
  engine::Ref<engine::SceneObject> loadingPanel;
  // Shows the coin balance in the player's culture.
  engine::Ref<engine::Text> coinsText;

  void on_create() override;

  void on_update() override;
  // Chooses the level and shows the loading panel.
  void Play();
  const engine::MethodTable* methods() const override;
  const engine::FieldTable* fields() const override;
};

}  // namespace game
