// The audio back end's main-thread half: each frame it lists the sounds of every active
// AudioSource (the engine keeps their list), hands that list to the output, then
// moves the play positions on by the real frame time. Under the engine's global audio
// pause nothing moves and nothing is heard. The silent mixer and the SDL mixer share it,
// so sources read the same with or without a sound device.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/MixVoice.h"
#include "engine/System.h"

namespace engine {

class Engine;

class Mixer : public System {
 public:
  explicit Mixer(Engine& engine);
  ~Mixer() override;
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Lists the playing sounds, hands them to the output and advances every source.
  void late_frame() override;

  // Loudness of everything, 0 (the sound switch off) to 1; clamped.
  virtual void set_master_volume(float volume);
  float master_volume() const { return master_volume_; }
  // True when a sound device plays the mix.
  virtual bool has_device() const = 0;
  // The sounds listed at the last frame (clip samples are read through these pointers).
  const std::vector<MixVoice>& voices() const { return voices_; }

 protected:
  // Receives this frame's list, with the clips it points into, before the sources move on.
  virtual void publish(const std::vector<MixVoice>& voices, const std::vector<std::shared_ptr<AudioClip>>& clips,
                       bool paused) = 0;
  Engine& engine() const { return engine_; }

 private:
  void list_voices();

  Engine& engine_;
  float master_volume_ = 1.0f;
  std::vector<MixVoice> voices_;
  std::vector<std::shared_ptr<AudioClip>> clips_;  // keeps every listed clip alive
};

// Opens the default sound device's mixer; null, with the reason in `error`, when none opens.
using SoundDeviceOpener = std::unique_ptr<Mixer> (*)(Engine& engine, std::string* error);

// The mixer for this run: the silent one without an opener (headless), else the sound device's,
// falling back to the silent one (with one log line) when no sound device opens.
std::unique_ptr<Mixer> make_mixer(Engine& engine, SoundDeviceOpener open_device);

}  // namespace engine
