// The menu scene's controller. For now it carries only what the level code reads:
// the sound switch and the static reference that tells whether the menu is running.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

class MainMenu : public engine::Component {
 public:
  // The player's sound switch: false silences the game (the engine's global audio pause).
  static inline bool isMusic = true;
  // The live menu controller; absent outside the menu scene.
  static inline engine::Ref<MainMenu> instance;
  // Shown while a rewarded video is being fetched (the advertising service shows and hides it).
  engine::Ref<engine::SceneObject> RewadPanel;
};

}  // namespace game
