// An engine with one loaded scene and a mixer, and helpers for small known clips.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/Mixer.h"
#include "audio/NullMixer.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace audio_testing {

// One step of a clip's 16-bit samples: how far a stored sample may lie from the value asked for.
inline constexpr float kPcmStep = 1.0f / engine::AudioClip::kFullScale;

// A clip of `seconds` length at `rate` whose sample i is fn(i).
template <class Fn>
std::shared_ptr<engine::AudioClip> make_clip(std::string name, float seconds, int rate, Fn fn) {
  auto c = std::make_shared<engine::AudioClip>();
  c->name = std::move(name);
  c->sample_rate = rate;
  std::vector<float> samples(static_cast<size_t>(std::lround(seconds * rate)));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = fn(i);
  c->set_samples(samples);
  return c;
}

inline std::shared_ptr<engine::AudioClip> constant_clip(float seconds, float value = 1.0f, int rate = 1000) {
  return make_clip("constant", seconds, rate, [value](size_t) { return value; });
}

class MixerTest : public ::testing::Test {
 protected:
  // Frames of 1/8 s add up exactly in floating point.
  static constexpr float kFrame = 0.125f;

  void SetUp() override {
    engine.set_build_order({{"Street", [](engine::Engine&) {}}, {"Garage", [](engine::Engine&) {}}});
    engine.load_scene_now(0);
  }
  // Installs the mixer under test (the silent one unless a test brings its own).
  engine::Mixer& use(std::unique_ptr<engine::Mixer> m) {
    mixer = &engine.add_system(std::move(m));
    return *mixer;
  }
  engine::Mixer& use_null() { return use(std::make_unique<engine::NullMixer>(engine)); }
  engine::AudioSource& source(std::shared_ptr<engine::AudioClip> clip, bool loop = false,
                              const std::string& name = "speaker") {
    auto& s = engine.create_object(name).add_component<engine::AudioSource>();
    s.clip = std::move(clip);
    s.loop = loop;
    return s;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kFrame);
  }

  engine::Engine engine;
  engine::Mixer* mixer = nullptr;
};

}  // namespace audio_testing
