#include "audio/Mixer.h"
#include "audio/MusicSynthesis.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "audio/NullMixer.h"
#include "audio/host/SoundOutput.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/audio/AudioSource.h"

namespace engine {
namespace {

// Sources have no ids; their address tells them apart, and a one-shot is told from the
// source's own clip by a different key.
uint64_t source_key(const AudioSource* s, bool one_shot) {
  return (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(s)) << 1) | (one_shot ? 1u : 0u);
}

}  // namespace

Mixer::Mixer(Engine& engine) : engine_(engine) {
  voices_.reserve(256);
  clips_.reserve(256);
}

Mixer::~Mixer() = default;

void Mixer::set_master_volume(float volume) { master_volume_ = std::clamp(volume, 0.0f, 1.0f); }

void Mixer::list_voices() {
  voices_.clear();
  clips_.clear();
  const AudioLevels& levels = engine_.audio_levels();
  for (AudioSource* s : engine_.audio_sources()) {
    if (!s->active_and_enabled()) continue;
    const float kind = levels.master * (s->music ? levels.music : levels.effects);
    if (s->is_playing() && s->clip) {
      MixVoice v;
      v.clip = s->clip.get();
      v.position = static_cast<double>(s->time()) * s->clip->sample_rate;
      v.pitch = s->pitch;
      v.volume = s->volume * kind;
      v.loop = s->loop;
      v.key = source_key(s, false);
      v.source_time = s->time();
      voices_.push_back(v);
      clips_.push_back(s->clip);
    }
    for (const AudioSource::OneShot& shot : s->one_shots()) {
      // One-shots run at normal speed: the source advances them by plain seconds.
      MixVoice v;
      v.clip = shot.clip.get();
      v.position = static_cast<double>(shot.position) * shot.clip->sample_rate;
      v.volume = s->volume * shot.volume * kind;
      v.key = source_key(s, true);
      v.source_time = shot.position;
      voices_.push_back(v);
      clips_.push_back(shot.clip);
    }
  }
}

void Mixer::late_frame() {
  install_ready_music(engine_.clips());
  const bool paused = engine_.audio_paused();
  // Listed before advancing, so a sound started this frame is heard from its beginning.
  list_voices();
  publish(voices_, clips_, paused);
  if (paused) return;
  const float dt = engine_.time().unscaled_delta();
  for (AudioSource* s : engine_.audio_sources())
    if (s->active_and_enabled()) s->advance(dt);
}


std::unique_ptr<Mixer> make_mixer(Engine& engine, SoundDeviceOpener open_device) {
  if (!open_device) return std::make_unique<NullMixer>(engine);
  if (!sound_output_possible()) {
    log("no sound device (no sound card and no sound server), sound is off");
    return std::make_unique<NullMixer>(engine);
  }
  std::string error;
  if (auto device = open_device(engine, &error)) return device;
  log("no sound device (" + error + "), sound is off");
  return std::make_unique<NullMixer>(engine);
}

}  // namespace engine
