// Sound clips: mono 16-bit samples at a sample rate, by name. Sixteen bits are what a sound device
// plays and half the memory of floats (the music's layers are tens of seconds at 44.1 kHz).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AudioClip {
  static constexpr float kFullScale = 32767.0f;

  std::string name;
  int sample_rate = 44100;
  std::vector<int16_t> pcm;    // mono, kFullScale is 1
  float silent_length = 0.0f;  // seconds of a clip made without samples (a run with no listener)

  // Sample `i` in -1..1.
  float sample(size_t i) const { return static_cast<float>(pcm[i]) * (1.0f / kFullScale); }
  size_t frames() const { return pcm.size(); }
  // Every sample in -1..1 (a copy).
  std::vector<float> samples() const {
    std::vector<float> out(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i) out[i] = sample(i);
    return out;
  }
  bool empty() const { return pcm.empty(); }
  // Stores `samples` (-1..1, clamped), rounded to the nearest step.
  void set_samples(std::span<const float> samples) {
    pcm.resize(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
      pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * kFullScale));
  }
  // Length in seconds.
  float length() const {
    if (pcm.empty()) return silent_length;
    return sample_rate > 0 ? static_cast<float>(pcm.size()) / static_cast<float>(sample_rate) : 0.0f;
  }
};

class AudioClips {
 public:
  void add(std::shared_ptr<AudioClip> clip) {
    auto name = clip->name;
    clips_[name] = std::move(clip);
  }
  // The clip of that name, or null.
  std::shared_ptr<AudioClip> get(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
  }
  size_t size() const { return clips_.size(); }
  // Removes every clip whose name starts with `prefix` (a source playing one keeps it until it lets go).
  void remove_starting_with(std::string_view prefix) {
    std::erase_if(clips_, [&](const auto& entry) { return std::string_view(entry.first).starts_with(prefix); });
  }

  // Clips made by group when something asks for them (the music's themes): only the groups in use
  // take memory. `wanted` true asks for the group's clips, which arrive later through add; false
  // lets them go. Without a maker both calls do nothing.
  using GroupMaker = std::function<void(AudioClips&, const std::string& group, bool wanted)>;
  void set_group_maker(GroupMaker maker) { maker_ = std::move(maker); }
  void want_group(const std::string& group) {
    if (maker_) maker_(*this, group, true);
  }
  void release_group(const std::string& group) {
    if (maker_) maker_(*this, group, false);
  }

 private:
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
  GroupMaker maker_;
};

}  // namespace engine
