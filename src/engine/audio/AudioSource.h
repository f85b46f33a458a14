// A sound source on a scene object: one clip with loop, pitch and volume controls,
// plus fire-and-forget one-shots. The mixer (or the silent headless mixer) advances
// the play positions each frame, so the state reads the same with or without sound.
#pragma once

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/audio/AudioClip.h"

namespace engine {

class AudioSource : public Component {
 public:
  AudioSource() : Component(DataOnly{}) {}
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  float pitch = 1.0f;   // playback rate; 2 is an octave up
  float volume = 1.0f;  // 0..1
  bool play_on_enable = false;
  // Plays at the music volume instead of the effects volume.
  bool music = false;
  // "clip", "loop", "pitch", "volume", "play_on_enable", "music".
  const FieldTable* fields() const override;

  // Plays the clip from the start.
  void play();
  // Holds the play position; play() restarts, unpause() continues.
  void pause();
  void unpause();
  void stop();
  // Plays `c` once over whatever is playing, at `volume_scale`.
  void play_one_shot(std::shared_ptr<AudioClip> c, float volume_scale = 1.0f);
  // True while the clip plays (not paused, not stopped, not finished).
  bool is_playing() const { return playing_ && !paused_; }
  bool is_paused() const { return paused_; }
  // Seconds into the clip.
  float time() const { return position_; }

  struct OneShot {
    std::shared_ptr<AudioClip> clip;
    float volume;
    float position;
  };
  const std::vector<OneShot>& one_shots() const { return one_shots_; }

  // Moves the play positions on by `seconds` of real time; called by the mixer.
  void advance(float seconds);

  // The engine lists the enabled sources for the mixer.
  void on_enable() override;
  void on_disable() override;

 private:
  bool playing_ = false;
  bool paused_ = false;
  float position_ = 0.0f;
  std::vector<OneShot> one_shots_;
};

}  // namespace engine
