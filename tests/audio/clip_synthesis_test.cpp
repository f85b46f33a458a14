// The synthesised game sounds: present, in range, of the intended length and shape, and
// seamless where they loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/ClipSynthesis.h"
#include "audio/TurningSines.h"
#include "engine/audio/AudioClip.h"

namespace {

struct Expected {
  const char* name;
  float min_seconds, max_seconds;
  bool loops;
};

constexpr Expected kClips[] = {
    {"siren", 1.8f, 2.2f, true},        // one rise and fall, about 2 s
    {"sensor_beep", 0.1f, 0.6f, true},  // a beep and its gap
    {"coin", 0.03f, 0.3f, false},       // a short tick
    {"click", 0.005f, 0.1f, false},     // shorter still
    {"win", 1.0f, 1.4f, false},         // the jingle, about 1.2 s
    {"fail", 0.8f, 1.2f, false},        // thud and buzz, about 1 s
    {"engine", 0.2f, 2.0f, true},       // the hum's loop
    {"cash", 0.1f, 1.0f, true},         // a few ticks of the count
};

class SynthesizedClips : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    clips_ = new engine::AudioClips;
    engine::synthesize_clips(*clips_);
  }
  static void TearDownTestSuite() {
    delete clips_;
    clips_ = nullptr;
  }
  static engine::AudioClips* clips_;
};
engine::AudioClips* SynthesizedClips::clips_ = nullptr;

// Zero crossings per second over [from, to) seconds: a rough pitch.
float crossing_rate(const engine::AudioClip& c, float from, float to) {
  size_t a = static_cast<size_t>(from * c.sample_rate), b = static_cast<size_t>(to * c.sample_rate);
  int n = 0;
  for (size_t i = a + 1; i < b; ++i) n += (c.sample(i - 1) < 0.0f) != (c.sample(i) < 0.0f);
  return static_cast<float>(n) / (to - from);
}

TEST_F(SynthesizedClips, EveryClipIsThereInRangeAndTheIntendedLength) {
  EXPECT_EQ(clips_->size(), std::size(kClips));
  for (const Expected& e : kClips) {
    SCOPED_TRACE(e.name);
    auto c = clips_->get(e.name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, e.name);
    EXPECT_EQ(c->sample_rate, 44100);
    ASSERT_FALSE(c->empty());
    EXPECT_GE(c->length(), e.min_seconds);
    EXPECT_LE(c->length(), e.max_seconds);
    float peak = 0.0f;
    for (float x : c->samples()) {
      ASSERT_TRUE(std::isfinite(x));
      peak = std::max(peak, std::fabs(x));
    }
    EXPECT_LT(peak, 1.0f) << "clips";
    EXPECT_GT(peak, 0.2f) << "too quiet to hear";
    // Every sound starts from rest, so starting one never clicks.
    EXPECT_LT(std::fabs(c->sample(0)), 0.05f);
    if (!e.loops) {
      EXPECT_LT(std::fabs(c->sample(c->frames() - 1)), 0.01f) << "ends abruptly";
    }
  }
}

TEST_F(SynthesizedClips, LoopsStartAndEndNearZeroAndJoinWithoutAJump) {
  for (const Expected& e : kClips) {
    if (!e.loops) continue;
    SCOPED_TRACE(e.name);
    const auto s = clips_->get(e.name)->samples();
    EXPECT_LT(std::fabs(s.front()), 0.05f);
    EXPECT_LT(std::fabs(s.back()), 0.05f);
    float largest_step = 0.0f;
    for (size_t i = 1; i < s.size(); ++i) largest_step = std::max(largest_step, std::fabs(s[i] - s[i - 1]));
    // Across the loop point the wave moves no more than it does anywhere inside the clip.
    EXPECT_LE(std::fabs(s.front() - s.back()), largest_step * 1.01f + 1e-4f);
  }
}

TEST_F(SynthesizedClips, TheSirenRisesAndFallsAgain) {
  const auto& siren = *clips_->get("siren");
  float start = crossing_rate(siren, 0.0f, 0.2f);
  float middle = crossing_rate(siren, 0.9f, 1.1f);
  float end = crossing_rate(siren, 1.8f, 2.0f);
  EXPECT_GT(middle, start * 1.4f);
  EXPECT_GT(middle, end * 1.4f);
}

TEST_F(SynthesizedClips, TheSensorBeepIsMostlySilenceSoItsLoopTicks) {
  const auto s = clips_->get("sensor_beep")->samples();
  size_t quiet_tail = 0;
  for (size_t i = s.size(); i-- > 0 && s[i] == 0.0f;) ++quiet_tail;
  EXPECT_GT(quiet_tail, s.size() / 2);
  EXPECT_GT(std::fabs(*std::max_element(s.begin(), s.begin() + static_cast<long>(s.size() / 4),
                                        [](float a, float b) { return std::fabs(a) < std::fabs(b); })),
            0.2f);
}

TEST_F(SynthesizedClips, TheFailSoundSitsLowAndTheWinSoundHigh) {
  float fail = crossing_rate(*clips_->get("fail"), 0.0f, 0.9f);
  float win = crossing_rate(*clips_->get("win"), 0.0f, 1.0f);
  EXPECT_LT(fail, 400.0f);
  EXPECT_GT(win, 800.0f);
}

TEST_F(SynthesizedClips, SynthesisingAgainReplacesTheClipsByName) {
  engine::AudioClips clips;
  engine::synthesize_clips(clips);
  auto first = clips.get("coin");
  engine::synthesize_clips(clips);
  EXPECT_EQ(clips.size(), std::size(kClips));
  EXPECT_NE(clips.get("coin"), first);
  EXPECT_EQ(clips.get("coin")->pcm, first->pcm);
}

TEST_F(SynthesizedClips, WithoutSoundEveryClipKeepsItsLengthAndHoldsNoSamples) {
  engine::AudioClips silent;
  engine::synthesize_clips(silent, false);
  for (const auto& e : kClips) {
    SCOPED_TRACE(e.name);
    auto clip = silent.get(e.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->empty());
    EXPECT_NEAR(clip->length(), clips_->get(e.name)->length(), 1e-4f);
  }
}

// The turning sines stand in for std::sin in every sound and the music: over a note's length
// (five seconds at 44.1 kHz) their sum stays on the sines' at low and high pitch alike.
TEST(TurningSinesTest, FollowTheirSinesOverAFiveSecondNote) {
  constexpr double kTau = 6.283185307179586, kRate = 44100.0;
  const struct {
    double hz, weight;
  } partials[] = {{49.0, 1.0}, {523.25, 0.35}, {1046.5, 0.2}, {5274.0, 0.15}};
  engine::TurningSines waves;
  for (const auto& p : partials) waves.add(kTau * p.hz / kRate, p.weight);
  waves.add(kTau * 300.0 / kRate, 1.0);  // a fifth is ignored
  double worst = 0.0;
  for (int j = 0; j < 5 * 44100; ++j) {
    double expected = 0.0;
    for (const auto& p : partials) expected += p.weight * std::sin(kTau * p.hz * j / kRate);
    worst = std::max(worst, std::fabs(waves.next() - expected));
  }
  EXPECT_LT(worst, 1e-8);
}

}  // namespace
