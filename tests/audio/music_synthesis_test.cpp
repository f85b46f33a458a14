// The music's clips: every layer of both themes, one phrase long, quiet at both ends so
// phrases join without a click, and within range.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/MusicSynthesis.h"
#include "engine/audio/AudioClip.h"

namespace engine {
namespace {

TEST(MusicSynthesisTest, EveryLayerOfBothThemesIsOnePhraseLongAndStartsAndEndsAtRest) {
  AudioClips clips;
  synthesize_music_now(clips);
  struct Layer {
    const char* name;
    int variants;
  };
  const Layer layers[] = {{"beat", kMusicBeats}, {"harmony", kMusicHarmonies}, {"lead", kMusicLeads}};
  for (const char* theme : {"menu", "drive"}) {
    const float phrase = music_phrase_seconds(theme);
    EXPECT_GT(phrase, 3.0f) << theme;
    for (const Layer& layer : layers)
      for (int k = 0; k < layer.variants; ++k) {
        const std::string name = music_clip_name(theme, layer.name, k);
        auto clip = clips.get(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_NEAR(clip->length(), phrase, 1e-4) << name;
        float peak = 0.0f, energy = 0.0f;
        for (float x : clip->samples()) peak = std::max(peak, std::fabs(x)), energy += x * x;
        EXPECT_LT(peak, 1.0f) << name;
        EXPECT_GT(energy, 1.0f) << name << " is silent";
        EXPECT_LT(std::fabs(clip->sample(0)), 0.02f) << name;
        EXPECT_LT(std::fabs(clip->sample(clip->frames() - 1)), 0.02f) << name;
      }
  }
  EXPECT_EQ(music_phrase_seconds("opera"), 0.0f);
}

TEST(MusicSynthesisTest, WithoutSoundTheClipsHaveTheirLengthsOnly) {
  AudioClips clips;
  start_music_synthesis(clips, false);
  auto clip = clips.get(music_clip_name("drive", "lead", 0));
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(clip->empty());
  EXPECT_FLOAT_EQ(clip->length(), music_phrase_seconds("drive"));
}

}  // namespace
}  // namespace engine
