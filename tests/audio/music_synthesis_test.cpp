// The music's clips: every layer of both themes, one phrase long, quiet at both ends so
// phrases join without a click, and within range; each theme made only while asked for.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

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
  EXPECT_EQ(clips.get(music_clip_name("drive", "lead", 0)), nullptr);  // nothing before it is asked for
  clips.want_group("drive");
  auto clip = clips.get(music_clip_name("drive", "lead", 0));
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(clip->empty());
  EXPECT_FLOAT_EQ(clip->length(), music_phrase_seconds("drive"));
  EXPECT_EQ(clips.get(music_clip_name("menu", "lead", 0)), nullptr);
  clips.want_group("opera");  // no such theme: nothing happens
  EXPECT_EQ(clips.size(), static_cast<size_t>(kMusicBeats + kMusicHarmonies + kMusicLeads));
}

// Waits (without a time limit: the worker always finishes) until `theme`'s clips are installed.
void install_theme(AudioClips& clips, const std::string& theme) {
  while (!clips.get(music_clip_name(theme, "lead", kMusicLeads - 1))) {
    install_ready_music(clips);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Only the themes in use are kept, and a theme made again later, after it was let go, is the
// same sample for sample as one made with the other at start.
TEST(MusicSynthesisTest, AThemeIsMadeWhenAskedForLetGoAndMadeAgainTheSame) {
  AudioClips all;
  synthesize_music_now(all);

  AudioClips clips;
  start_music_synthesis(clips, true);
  clips.want_group("menu");
  install_theme(clips, "menu");
  EXPECT_EQ(clips.get(music_clip_name("drive", "beat", 0)), nullptr);
  clips.want_group("drive");
  install_theme(clips, "drive");
  clips.release_group("drive");
  EXPECT_EQ(clips.get(music_clip_name("drive", "beat", 0)), nullptr);
  ASSERT_NE(clips.get(music_clip_name("menu", "beat", 0)), nullptr);  // the other theme stays

  clips.want_group("drive");
  install_theme(clips, "drive");
  const struct {
    const char* layer;
    int variants;
  } layers[] = {{"beat", kMusicBeats}, {"harmony", kMusicHarmonies}, {"lead", kMusicLeads}};
  for (const char* theme : {"menu", "drive"})
    for (const auto& layer : layers)
      for (int k = 0; k < layer.variants; ++k) {
        const std::string name = music_clip_name(theme, layer.layer, k);
        auto later = clips.get(name);
        ASSERT_NE(later, nullptr) << name;
        EXPECT_TRUE(later->pcm == all.get(name)->pcm) << name;
      }
}

// A theme let go while its worker is still making it is not installed when the worker finishes.
TEST(MusicSynthesisTest, AThemeLetGoWhileBeingMadeIsNotKept) {
  AudioClips clips;
  start_music_synthesis(clips, true);
  clips.want_group("drive");
  clips.release_group("drive");
  clips.want_group("menu");
  install_theme(clips, "menu");
  while (music_being_made()) {
    install_ready_music(clips);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(clips.get(music_clip_name("drive", "beat", 0)), nullptr);
}

}  // namespace
}  // namespace engine
