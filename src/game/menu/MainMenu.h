// The menu scene's controller. For now it carries only what the level code reads:
// the sound switch and the static reference that tells whether the menu is running.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

namespace game {

class MainMenu : public engine::Component {
 public:
  // The player's sound switch: false silences the game (the engine's global audio pause).
  static inline bool isMusic = true;
  // The live menu controller; absent outside the menu scene.
  static inline engine::Ref<MainMenu> instance;

  // What the customisation shop reaches through instance: the panel telling the player
  // that the coins do not suffice, the parent of the garage cars (in car-index order),
  // the menu's sound source and the menu camera.
  engine::Ref<engine::SceneObject> lock_Panel;
  engine::Ref<engine::SceneObject> _vehicles;
  engine::Ref<engine::AudioSource> _audio;
  engine::Ref<engine::SceneObject> camera;
};

}  // namespace game
