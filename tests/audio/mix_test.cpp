// The pure mixing step and the cursor hand-over between the main and the device thread.
#include <algorithm>
#include <cmath>
#include <vector>

#include "AudioFixture.h"
#include "audio/MixVoice.h"

namespace {

using audio_testing::constant_clip;
using audio_testing::make_clip;
using audio_testing::kPcmStep;
using engine::MixSettings;
using engine::MixVoice;

constexpr double kTau = 6.283185307179586;

// The voice keeps a plain pointer, so the clip must outlive it. The last gain stays at its
// default, with which the first block plays at full gain instead of ramping up.
MixVoice voice_of(const engine::AudioClip& clip, float volume = 1.0f, bool loop = false) {
  MixVoice v;
  v.clip = &clip;
  v.volume = volume;
  v.loop = loop;
  return v;
}

// The voices are taken by reference because the mix moves their cursors and sets their flags,
// which the tests read afterwards. The output is interleaved: frame i has its left sample at 2i
// and its right at 2i + 1.
std::vector<float> mix(std::vector<MixVoice>& voices, size_t frames, MixSettings settings = {}) {
  std::vector<float> out(frames * 2, 123.0f);  // garbage the mix must overwrite
  engine::mix_voices(voices, settings, out);
  return out;
}

TEST(Mix, AKnownToneAtHalfVolumeComesOutAtHalfItsAmplitudeOnBothChannels) {
  // At 441 Hz a period is exactly 100 samples, so the crest falls on sample 25 and the peak is the
  // full 0.8 * 0.5 = 0.4.
  auto tone = make_clip("tone", 0.1f, 44100,
                        [](size_t i) { return 0.8f * static_cast<float>(std::sin(kTau * 441.0 * i / 44100.0)); });
  std::vector<MixVoice> voices{voice_of(*tone, 0.5f)};
  auto out = mix(voices, 1000);
  float peak = 0.0f;
  for (size_t i = 0; i < 1000; ++i) {
    ASSERT_NEAR(out[2 * i], 0.5f * tone->sample(i), 1e-6f) << "frame " << i;
    ASSERT_EQ(out[2 * i], out[2 * i + 1]);
    peak = std::max(peak, std::fabs(out[2 * i]));
  }
  EXPECT_NEAR(peak, 0.4f, 1e-3f);
  EXPECT_DOUBLE_EQ(voices[0].position, 1000.0);
}

TEST(Mix, GlobalPauseWritesSilenceAndHoldsTheCursor) {
  auto clip = constant_clip(1.0f, 0.7f, 44100);
  std::vector<MixVoice> voices{voice_of(*clip)};
  // A start away from zero tells a held cursor from one that was reset.
  voices[0].position = 250.0;
  auto out = mix(voices, 512, {.paused = true});
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float x) { return x == 0.0f; }));
  EXPECT_DOUBLE_EQ(voices[0].position, 250.0);
  EXPECT_FALSE(voices[0].finished);
}

TEST(Mix, MasterVolumeScalesEverythingAndZeroIsSilence) {
  auto clip = constant_clip(1.0f, 1.0f, 44100);
  struct Case {
    float master, volume, expected;
  };
  const Case cases[] = {
      {1.0f, 0.5f, 0.5f},   // full master: the voice's own volume
      {0.5f, 0.5f, 0.25f},  // the two multiply
      {0.0f, 1.0f, 0.0f},   // the sound switch off
      {2.0f, 0.5f, 0.5f},   // master above 1 is clamped
  };
  for (Case c : cases) {
    std::vector<MixVoice> voices{voice_of(*clip, c.volume)};
    auto out = mix(voices, 64, {.master_volume = c.master});
    // Index 10 is the left sample of frame 5. Without the clamp the last case would give 2 * 0.5 =
    // 1 instead of 0.5.
    EXPECT_FLOAT_EQ(out[10], c.expected) << "master " << c.master << " volume " << c.volume;
  }
}

// The step is the pitch times the clip's rate over the output's: 1.5 * 22050 / 44100 = 0.75.
TEST(Mix, PitchAndClipRateSetTheReadStepWithLinearInterpolation) {
  struct Case {
    float pitch;
    int clip_rate;
    double step;  // clip samples per output frame
  };
  const Case cases[] = {
      {1.0f, 44100, 1.0},   // sample for sample
      {0.5f, 44100, 0.5},   // slowed: every other frame is interpolated
      {2.0f, 44100, 2.0},   // sped up: skips samples
      {1.0f, 22050, 0.5},   // a half-rate clip played at its own speed
      {1.5f, 22050, 0.75},  // pitch and rate together
  };
  for (Case c : cases) {
    // A ramp of one 16-bit step a sample, so an interpolated read is exactly its fractional index.
    auto ramp = make_clip("ramp", 1.0f, c.clip_rate, [](size_t i) { return static_cast<float>(i) * kPcmStep; });
    std::vector<MixVoice> voices{voice_of(*ramp)};
    voices[0].pitch = c.pitch;
    // Even at step 2 the block reads to about sample 400, far from the end of a one-second clip.
    auto out = mix(voices, 200);
    // The odd stride visits odd frames as well, where a step of 0.5 lands between samples: frame
    // 37 reads index 18.5.
    for (size_t i = 0; i < 200; i += 37)
      EXPECT_NEAR(out[2 * i], static_cast<float>(i * c.step) * kPcmStep, 1e-6f)
          << "pitch " << c.pitch << " rate " << c.clip_rate;
    EXPECT_DOUBLE_EQ(voices[0].position, 200 * c.step);
  }
}

TEST(Mix, ALoopReadsAcrossItsSeamAndWraps) {
  auto clip = make_clip("four", 4.0f / 44100, 44100, [](size_t i) { return 0.1f * static_cast<float>(i + 1); });
  std::vector<MixVoice> voices{voice_of(*clip, 1.0f, true)};
  voices[0].position = 3.5;  // halfway between the last sample and the first
  // The cursor goes 3.5, then 4.5 wrapped to 0.5, then 1.5, and stops at 2.5. The second frame is
  // therefore (0.1 + 0.2) / 2 = 0.15 and the third (0.2 + 0.3) / 2 = 0.25.
  auto out = mix(voices, 3);
  EXPECT_NEAR(out[0], 0.25f, kPcmStep);  // (0.4 + 0.1) / 2
  EXPECT_NEAR(out[2], 0.15f, kPcmStep);
  EXPECT_NEAR(out[4], 0.25f, kPcmStep);
  EXPECT_DOUBLE_EQ(voices[0].position, 2.5);
  EXPECT_FALSE(voices[0].finished);
}

TEST(Mix, AOnceThroughVoiceEndsAtItsLastSampleAndStaysSilent) {
  auto clip = constant_clip(10.0f / 44100, 0.5f, 44100);
  std::vector<MixVoice> voices{voice_of(*clip)};
  auto out = mix(voices, 16);
  // Frame 9 plays the tenth and last sample at full value; silence begins with frame 10.
  EXPECT_NEAR(out[2 * 9], 0.5f, kPcmStep);
  for (size_t i = 10; i < 16; ++i) EXPECT_EQ(out[2 * i], 0.0f) << "frame " << i;
  EXPECT_TRUE(voices[0].finished);
  // A second block with the same voice shows that a finished voice does not start over.
  out = mix(voices, 16);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float x) { return x == 0.0f; }));
}

TEST(Mix, AVolumeChangeRampsAcrossTheBlockInsteadOfJumping) {
  auto clip = constant_clip(1.0f, 1.0f, 44100);
  std::vector<MixVoice> voices{voice_of(*clip, 1.0f)};
  // Pretends the block before ended in silence, so the gain has to climb from 0 to 1 within this
  // one.
  voices[0].last_gain = 0.0f;
  auto out = mix(voices, 100);
  // Frame i of 100 has gain (i + 1) / 100, so the first is already at 0.01 and the last reaches 1.
  // That end value is stored as the start of the next block's ramp.
  EXPECT_NEAR(out[0], 0.01f, 1e-6f);
  EXPECT_NEAR(out[2 * 49], 0.5f, 1e-6f);
  for (size_t i = 1; i < 100; ++i) ASSERT_GT(out[2 * i], out[2 * i - 2]);
  EXPECT_FLOAT_EQ(voices[0].last_gain, 1.0f);
}

TEST(Mix, ManyLoudVoicesAreLimitedSoftlyBelowFullScale) {
  auto clip = constant_clip(1.0f, 0.9f, 44100);
  // Six voices of 0.9 sum to 5.4, far above full scale.
  std::vector<MixVoice> voices(6, voice_of(*clip));
  auto out = mix(voices, 32);
  EXPECT_GT(out[0], 0.9f);
  EXPECT_LE(out[0], 1.0f);
  // The limiter is odd, passes quiet signals unchanged, rises monotonically and bends without a corner.
  EXPECT_FLOAT_EQ(engine::soft_limit(-3.0f), -engine::soft_limit(3.0f));
  EXPECT_FLOAT_EQ(engine::soft_limit(0.6f), 0.6f);
  float prev = 0.0f;
  for (int i = 1; i < 400; ++i) {
    float y = engine::soft_limit(static_cast<float>(i) * 0.01f);
    ASSERT_GE(y, prev);
    ASSERT_LE(y, 1.0f);
    // Inputs are 0.01 apart, so a slope of at most 1 allows a rise of 0.01; the extra 0.0001 is
    // for rounding.
    ASSERT_LE(y - prev, 0.0101f) << "slope above 1 at " << i * 0.01f;
    prev = y;
  }
}

// The device thread's cursors meeting the main thread's next list.
class CarryCursors : public ::testing::Test {
 protected:
  // Builds a voice as the main thread lists it, with its cursor derived from the source's time:
  // 0.10 s at 1000 samples a second is position 100.
  MixVoice listed(uint64_t key, float source_time, bool loop = false) {
    MixVoice v = voice_of(*clip, 1.0f, loop);
    v.key = key;
    v.source_time = source_time;
    v.position = source_time * clip->sample_rate;
    return v;
  }
  // At this rate one sample is one millisecond, so positions and times compare directly.
  std::shared_ptr<engine::AudioClip> clip = constant_clip(1.0f, 0.5f, 1000);
};

TEST_F(CarryCursors, AContinuingSoundKeepsTheDeviceCursor) {
  std::vector<MixVoice> playing{listed(7, 0.10f)};
  playing[0].position = 130.0;  // the device has mixed ahead of the main thread
  playing[0].last_gain = 0.3f;
  std::vector<MixVoice> incoming{listed(7, 0.116f)};
  // The last argument is the drift allowed in seconds, here 200 samples. The source stands at 116
  // and the device at 130, so the device's cursor is kept, and its gain with it.
  engine::carry_cursors(incoming, playing, 0.2f);
  EXPECT_DOUBLE_EQ(incoming[0].position, 130.0);
  EXPECT_FLOAT_EQ(incoming[0].last_gain, 0.3f);
}

TEST_F(CarryCursors, ARestartedOrNewSoundStartsWhereTheSourceIs) {
  std::vector<MixVoice> playing{listed(7, 0.5f), listed(8, 0.2f)};
  playing[1].finished = true;
  // Key 7 went back to the start (play() again); key 9 is new.
  std::vector<MixVoice> incoming{listed(7, 0.0f), listed(9, 0.1f)};
  // The device's cursor for key 7 is at 500 while its source is back at 0, so it is not carried
  // over. Key 9 has no partner and keeps its own 0.1 s, position 100.
  engine::carry_cursors(incoming, playing, 0.2f);
  EXPECT_DOUBLE_EQ(incoming[0].position, 0.0);
  EXPECT_FALSE(incoming[0].finished);
  EXPECT_DOUBLE_EQ(incoming[1].position, 100.0);
}

TEST_F(CarryCursors, RepeatedOneShotsOfOneClipEachKeepTheirOwnCursor) {
  std::vector<MixVoice> playing{listed(3, 0.30f), listed(3, 0.05f)};
  playing[0].position = 310.0;
  playing[1].position = 60.0;
  // The three voices share one key, so they are told apart by time: 316 pairs with 310 and 66 with
  // 60. The third has no partner left and stays at 0, although 60 would lie within the allowed
  // drift.
  std::vector<MixVoice> incoming{listed(3, 0.316f), listed(3, 0.066f), listed(3, 0.0f)};
  engine::carry_cursors(incoming, playing, 0.2f);
  EXPECT_DOUBLE_EQ(incoming[0].position, 310.0);
  EXPECT_DOUBLE_EQ(incoming[1].position, 60.0);
  EXPECT_DOUBLE_EQ(incoming[2].position, 0.0);
}

TEST_F(CarryCursors, ACursorThatDriftedTooFarFollowsTheSourceAgain) {
  std::vector<MixVoice> playing{listed(7, 0.1f)};
  playing[0].position = 900.0;
  std::vector<MixVoice> incoming{listed(7, 0.2f)};
  // The cursor at 900 is 700 samples from the source's 200, beyond the 200 allowed.
  engine::carry_cursors(incoming, playing, 0.2f);
  EXPECT_DOUBLE_EQ(incoming[0].position, 200.0);
}

TEST_F(CarryCursors, ALoopContinuesAcrossItsWrap) {
  std::vector<MixVoice> playing{listed(7, 0.99f, true)};
  playing[0].position = 5.0;  // the device already wrapped
  // The source's time falls from 0.99 to 0.006, which in a loop is a wrap and not a restart. The
  // device at 5 is one sample from the source at 6, so its cursor stays.
  std::vector<MixVoice> incoming{listed(7, 0.006f, true)};
  engine::carry_cursors(incoming, playing, 0.2f);
  EXPECT_DOUBLE_EQ(incoming[0].position, 5.0);
}

}  // namespace
