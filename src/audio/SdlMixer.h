// The mixer that plays through an SDL sound device (32-bit float stereo at 44.1 kHz).
// The main thread publishes each frame's list of sounds under a lock; the device's
// thread carries its cursors over to the new list and mixes it (see mix_voices). Clips
// are only ever released on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/Mixer.h"

namespace engine {

class SdlMixer : public Mixer {
 public:
  // Opens the default sound device; null (with the reason in `error`) when none opens.
  static std::unique_ptr<SdlMixer> open(Engine& engine, std::string* error = nullptr);
  ~SdlMixer() override;

  bool has_device() const override { return true; }
  void set_master_volume(float volume) override;
  // Output frames per second of the device.
  int output_rate() const { return output_rate_; }
  // Stereo frames the device thread has asked for so far.
  uint64_t frames_requested() const { return frames_requested_.load(std::memory_order_relaxed); }
  // Fills `frames` interleaved stereo frames from the latest list; the device thread's work.
  void fill(float* out, int frames);

 protected:
  void publish(const std::vector<MixVoice>& voices, const std::vector<std::shared_ptr<AudioClip>>& clips,
               bool paused) override;

 private:
  explicit SdlMixer(Engine& engine);
  static void device_callback(void* self, uint8_t* stream, int bytes);

  uint32_t device_ = 0;
  int output_rate_ = 44100;
  std::atomic<uint64_t> frames_requested_{0};

  // Main thread only: this frame's list on its way out, and lists coming back to be released.
  std::vector<MixVoice> outgoing_;
  std::vector<std::shared_ptr<AudioClip>> outgoing_clips_;
  bool overflow_logged_ = false;

  std::mutex mutex_;               // guards everything below; the device thread holds it while mixing
  std::vector<MixVoice> pending_;  // the newest list, not yet taken by the device thread
  std::vector<std::shared_ptr<AudioClip>> pending_clips_;
  bool pending_fresh_ = false;
  std::vector<MixVoice> playing_;  // what the device thread mixes
  std::vector<std::shared_ptr<AudioClip>> playing_clips_;
  MixSettings settings_;
};

// SdlMixer::open as the sound device opener make_mixer takes.
std::unique_ptr<Mixer> open_sdl_mixer(Engine& engine, std::string* error);

}  // namespace engine
