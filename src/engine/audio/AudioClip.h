// Sound clips: mono 32-bit float samples at a sample rate, by name.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  int sample_rate = 44100;
  std::vector<float> samples;  // mono, -1..1
  float silent_length = 0.0f;  // seconds of a clip made without samples (a run with no listener)
  // Length in seconds.
  float length() const {
    if (samples.empty()) return silent_length;
    return sample_rate > 0 ? static_cast<float>(samples.size()) / sample_rate : 0.0f;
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

 private:
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
};

}  // namespace engine
