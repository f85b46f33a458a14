/*
 * Keeps a sound's play state as flags and seconds; no samples are touched here. The play, pause
 * and stop calls only set that state, and advance moves it on, so a clip ends or wraps only when
 * advance runs. One-shots sit in their own list beside the main clip.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/FieldTable.h"

namespace engine {

void AudioSource::on_enable() {
  engine().audio_source_enabled(*this, true);
  if (play_on_enable) play();
}

// Stopping also drops the one-shots, so re-enabling is silent unless play_on_enable starts the
// clip again.
void AudioSource::on_disable() {
  engine().audio_source_enabled(*this, false);
  stop();
}

void AudioSource::play() {
  playing_ = clip != nullptr;
  paused_ = false;
  position_ = 0.0f;
}

void AudioSource::pause() {
  if (playing_) paused_ = true;
}

void AudioSource::unpause() { paused_ = false; }

void AudioSource::stop() {
  playing_ = false;
  paused_ = false;
  position_ = 0.0f;
  one_shots_.clear();
}

void AudioSource::play_one_shot(std::shared_ptr<AudioClip> c, float volume_scale) {
  if (!c) return;
  one_shots_.push_back(OneShot{std::move(c), volume_scale, 0.0f});
}

void AudioSource::advance(float seconds) {
  if (playing_ && !paused_ && clip) {
    position_ += seconds * std::max(0.0f, pitch);
    float len = clip->length();
    if (position_ >= len) {
      // A clip of zero length must not enter the loop, which would never end. With a length of 2,
      // position 2.5 wraps to 0.5.
      if (loop && len > 0.0f) {
        while (position_ >= len) position_ -= len;
      } else {
        playing_ = false;
        position_ = 0.0f;
      }
    }
  }
  // One-shots ignore pitch and pause. Their clips are never null, because play_one_shot drops null
  // ones.
  for (auto& s : one_shots_) s.position += seconds;
  std::erase_if(one_shots_, [](const OneShot& s) { return s.position >= s.clip->length(); });
}

}  // namespace engine

namespace engine {

const FieldTable* AudioSource::fields() const {
  using T = AudioSource;
  static const FieldTable table("AudioSource", {
                                                   FieldTable::field<T>("clip", &AudioSource::clip),
                                                   FieldTable::field<T>("loop", &AudioSource::loop),
                                                   FieldTable::field<T>("pitch", &AudioSource::pitch),
                                                   FieldTable::field<T>("volume", &AudioSource::volume),
                                                   FieldTable::field<T>("music", &AudioSource::music),
                                                   FieldTable::field<T>("play_on_enable", &AudioSource::play_on_enable),
                                               });
  return &table;
}

}  // namespace engine
