// The silent mixer: sources play, loop and end on time, but nothing is heard. Headless
// runs, tests and machines without a sound device use it.
#pragma once

#include "audio/Mixer.h"

namespace engine {

class NullMixer : public Mixer {
 public:
  explicit NullMixer(Engine& engine) : Mixer(engine) {}
  bool has_device() const override { return false; }

 protected:
  void publish(const std::vector<MixVoice>&, const std::vector<std::shared_ptr<AudioClip>>&, bool) override {}
};

}  // namespace engine
