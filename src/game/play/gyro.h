// The police light bar: alternates red and blue once a second (half a second each,
// emission map and glowing flares) and, in play, sounds the looping siren. In the
// gameplay scene it registers with the level manager, whose siren button switches
// it; the choice is remembered in the store ("siren" 1: off).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/audio/AudioClip.h"
#include "engine/graphics/Texture.h"

namespace engine {
class AudioSource;
class MeshRenderer;
class SceneObject;
}  // namespace engine

namespace game {

class gyro : public engine::Component {
 public:
  // Seconds of game time each colour shows.
  static constexpr float kPhaseSeconds = 0.5f;

  // The siren is on; the flashing routine goes on while it is true.
  bool isSiren = false;
  // The light bar's renderer; its own material instance gets the emission changes.
  engine::Ref<engine::MeshRenderer> MainMat;
  // Emission maps of the blue and red phases.
  std::shared_ptr<engine::Texture> blueTexture;
  std::shared_ptr<engine::Texture> redTexture;
  // Glows shown during the blue and red phases.
  engine::Ref<engine::SceneObject> blueFlare;
  engine::Ref<engine::SceneObject> redFlare;
  // The siren sound, added to this object by code.
  engine::Ref<engine::AudioSource> audio;

  // In the menu: a silent source, the siren on and flashing, every time it is enabled.
  void on_enable() override;
  // In play: the stored switch, registration with the level manager, the siren sound and flashing.
  void on_start() override;

  // A new flashing routine: red phase, blue phase, repeated while isSiren holds (tested before each red phase).
  // Starting one ends any earlier one at its next step, so one routine flashes at a time.
  engine::Routine Siren();

 private:
  uint64_t generation_ = 0;
  void add_audio(std::shared_ptr<engine::AudioClip> clip);
};

}  // namespace game
