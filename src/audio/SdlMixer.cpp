#include "audio/SdlMixer.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/Log.h"

namespace engine {
namespace {

// How far (seconds) the device's cursor may run apart from the source before it follows it.
constexpr float kDriftTolerance = 0.2f;
constexpr int kMaxListed = 256;

}  // namespace

SdlMixer::SdlMixer(Engine& engine) : Mixer(engine) {
  // Every list cycles through these vectors by swapping, so their storage is reserved once
  // here and the device thread never allocates.
  for (auto* v : {&outgoing_, &pending_, &playing_}) v->reserve(kMaxListed);
  for (auto* c : {&outgoing_clips_, &pending_clips_, &playing_clips_}) c->reserve(kMaxListed);
}

std::unique_ptr<SdlMixer> SdlMixer::open(Engine& engine, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlMixer> mixer(new SdlMixer(engine));
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlMixer::device_callback;
  want.userdata = mixer.get();
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware takes.
  SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (dev == 0) {
    if (error) *error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  mixer->device_ = dev;
  mixer->output_rate_ = have.freq;
  mixer->settings_.output_rate = have.freq;
  SDL_PauseAudioDevice(dev, 0);
  return mixer;
}

std::unique_ptr<Mixer> open_sdl_mixer(Engine& engine, std::string* error) { return SdlMixer::open(engine, error); }

SdlMixer::~SdlMixer() {
  // Closing waits for a running callback, so nothing reads the clips after this.
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlMixer::set_master_volume(float volume) {
  Mixer::set_master_volume(volume);
  std::lock_guard lock(mutex_);
  settings_.master_volume = master_volume();
}

void SdlMixer::publish(const std::vector<MixVoice>& voices, const std::vector<std::shared_ptr<AudioClip>>& clips,
                       bool paused) {
  size_t n = std::min(voices.size(), static_cast<size_t>(kMaxListed));
  if (n < voices.size() && !overflow_logged_) {
    log("more than " + std::to_string(kMaxListed) + " sounds at once; the rest are not heard");
    overflow_logged_ = true;
  }
  outgoing_.assign(voices.begin(), voices.begin() + static_cast<std::ptrdiff_t>(n));
  outgoing_clips_.assign(clips.begin(), clips.end());
  {
    std::lock_guard lock(mutex_);
    pending_.swap(outgoing_);
    pending_clips_.swap(outgoing_clips_);
    pending_fresh_ = true;
    settings_.paused = paused;
  }
  // Whatever came back is no longer read by the device thread: release it here.
  outgoing_clips_.clear();
}

void SdlMixer::fill(float* out, int frames) {
  std::lock_guard lock(mutex_);
  if (pending_fresh_) {
    carry_cursors(pending_, playing_, kDriftTolerance);
    // Swaps only: the previous playing list and its clips go back towards the main thread.
    playing_.swap(pending_);
    playing_clips_.swap(pending_clips_);
    pending_fresh_ = false;
  }
  mix_voices(playing_, settings_, std::span<float>(out, static_cast<size_t>(frames) * 2));
}

void SdlMixer::device_callback(void* self, uint8_t* stream, int bytes) {
  auto* mixer = static_cast<SdlMixer*>(self);
  int frames = bytes / static_cast<int>(2 * sizeof(float));
  mixer->frames_requested_.fetch_add(static_cast<uint64_t>(frames), std::memory_order_relaxed);
  mixer->fill(reinterpret_cast<float*>(stream), frames);
}

}  // namespace engine
