// The sound source's states as the frame loop drives them through the silent mixer.
#include <vector>

#include "AudioFixture.h"
#include "engine/Log.h"

namespace {

using audio_testing::constant_clip;
using audio_testing::MixerTest;

// Three frames of 0.125 s put the position at 0.375 s. With the time scale at zero a fourth frame
// still adds its full 0.125 s, so the mixer must step sources by unscaled time.
TEST_F(MixerTest, APlayingSourceMovesOnByTheRealFrameTime) {
  use_null();
  auto& s = source(constant_clip(2.0f));
  s.play();
  EXPECT_TRUE(s.is_playing());
  frames(3);
  EXPECT_FLOAT_EQ(s.time(), 3 * kFrame);
  // Game time scale does not slow sound.
  engine.time().set_time_scale(0.0f);
  frames(1);
  EXPECT_FLOAT_EQ(s.time(), 4 * kFrame);
}

TEST_F(MixerTest, PitchScalesHowFastThePositionMoves) {
  use_null();
  struct Case {
    float pitch;
    float expected;  // seconds after four frames
  };
  // The expected position is four frames of 0.125 s times the pitch, so pitch 2 gives 0.5 * 2 =
  // 1.0 s. The 4 s clip is longer than any case needs, so no result is affected by reaching the
  // end.
  const Case cases[] = {
      {1.0f, 0.5f},   // normal speed follows real time
      {2.0f, 1.0f},   // an octave up runs twice as fast
      {0.5f, 0.25f},  // an octave down, half as fast
      {0.0f, 0.0f},   // pitch 0 holds the position
      {-1.0f, 0.0f},  // no playing backwards: treated as 0
  };
  for (Case c : cases) {
    auto& s = source(constant_clip(4.0f));
    s.pitch = c.pitch;
    s.play();
    frames(4);
    EXPECT_FLOAT_EQ(s.time(), c.expected) << "pitch " << c.pitch;
    // Each case adds another source to the same engine, so this one is stopped before the next
    // starts and only one plays at a time.
    s.stop();
  }
}

TEST_F(MixerTest, ALoopingSourceWrapsAndKeepsPlaying) {
  use_null();
  auto& s = source(constant_clip(1.0f), /*loop=*/true);
  s.play();
  frames(10);  // 1.25 s into a 1 s clip
  EXPECT_TRUE(s.is_playing());
  // The wrap keeps the overshoot: 1.25 s less the 1 s length leaves 0.25 s. Resetting to zero at
  // the seam would lose time whenever a frame straddles it.
  EXPECT_FLOAT_EQ(s.time(), 0.25f);
}

TEST_F(MixerTest, AOnceThroughSourceStopsAtTheEndAndRewinds) {
  use_null();
  auto& s = source(constant_clip(1.0f));
  s.play();
  // Seven frames reach 0.875 s, still inside the clip. The eighth lands on exactly 1.0 s, which
  // shows that reaching the length is enough to end the sound; it need not be passed.
  frames(7);
  EXPECT_TRUE(s.is_playing());
  frames(1);
  EXPECT_FALSE(s.is_playing());
  EXPECT_FLOAT_EQ(s.time(), 0.0f);
  // A source that has ended must not creep forward again, so further frames leave it at zero.
  frames(2);
  EXPECT_FLOAT_EQ(s.time(), 0.0f);
}

// The position goes to 0.25 s, holds there for three paused frames, then moves to 0.375 s after
// unpause(). Calling play() on a paused source differs from unpause(): it starts again from zero.
TEST_F(MixerTest, PauseHoldsThePositionUnpauseContinuesAndPlayRestarts) {
  use_null();
  auto& s = source(constant_clip(4.0f));
  s.play();
  frames(2);
  s.pause();
  EXPECT_TRUE(s.is_paused());
  EXPECT_FALSE(s.is_playing());
  frames(3);
  EXPECT_FLOAT_EQ(s.time(), 0.25f);
  s.unpause();
  frames(1);
  EXPECT_FLOAT_EQ(s.time(), 0.375f);
  s.pause();
  s.play();
  EXPECT_TRUE(s.is_playing());
  EXPECT_FLOAT_EQ(s.time(), 0.0f);
}

TEST_F(MixerTest, StopRewindsAndDropsTheOneShots) {
  use_null();
  auto& s = source(constant_clip(4.0f));
  s.play();
  // Only 0.25 s of this 1 s shot runs before the stop, so it cannot have ended by itself and the
  // empty list must come from stop().
  s.play_one_shot(constant_clip(1.0f));
  frames(2);
  s.stop();
  EXPECT_FALSE(s.is_playing());
  EXPECT_FLOAT_EQ(s.time(), 0.0f);
  EXPECT_TRUE(s.one_shots().empty());
  frames(1);
  EXPECT_FLOAT_EQ(s.time(), 0.0f);
}

// The first shot lasts two frames and the second, begun one frame later, lasts four. After frame
// two only the second is left, one frame in; after frame five both are gone.
TEST_F(MixerTest, OneShotsOverlapAndEachEndsAfterItsOwnLength) {
  use_null();
  auto& s = source(constant_clip(4.0f), true);
  s.play();
  s.play_one_shot(constant_clip(0.25f));
  frames(1);
  s.play_one_shot(constant_clip(0.5f));
  EXPECT_EQ(s.one_shots().size(), 2u);
  frames(1);  // the first has run its 0.25 s
  // This asserts rather than expects because the next line indexes the list, which would be
  // undefined if it were empty.
  ASSERT_EQ(s.one_shots().size(), 1u);
  EXPECT_FLOAT_EQ(s.one_shots()[0].position, kFrame);
  frames(3);
  EXPECT_TRUE(s.one_shots().empty());
  // The source's own clip played on underneath.
  EXPECT_FLOAT_EQ(s.time(), 5 * kFrame);
}

TEST_F(MixerTest, OneShotsRunAtNormalSpeedWhateverTheSourcePitch) {
  use_null();
  auto& s = source(constant_clip(4.0f));
  s.pitch = 2.0f;
  // The source itself is never played, so this also shows that a one-shot runs without the main
  // clip. Had it followed the pitch of 2, it would be at 0.5 s instead of 0.25 s.
  s.play_one_shot(constant_clip(1.0f));
  frames(2);
  ASSERT_EQ(s.one_shots().size(), 1u);
  EXPECT_FLOAT_EQ(s.one_shots()[0].position, 2 * kFrame);
}

TEST_F(MixerTest, GlobalAudioPauseHoldsEveryPositionUntilLifted) {
  use_null();
  auto& s = source(constant_clip(4.0f));
  s.play();
  s.play_one_shot(constant_clip(1.0f));
  frames(1);
  engine.set_audio_paused(true);
  frames(5);
  EXPECT_FLOAT_EQ(s.time(), kFrame);
  ASSERT_EQ(s.one_shots().size(), 1u);
  EXPECT_FLOAT_EQ(s.one_shots()[0].position, kFrame);
  // Nothing is heard meanwhile, yet the source still counts as playing.
  EXPECT_TRUE(s.is_playing());
  engine.set_audio_paused(false);
  frames(1);
  EXPECT_FLOAT_EQ(s.time(), 2 * kFrame);
  EXPECT_FLOAT_EQ(s.one_shots()[0].position, 2 * kFrame);
}

TEST_F(MixerTest, SourcesDeepInTheTreeAndOnKeptObjectsAreDriven) {
  use_null();
  auto& root = engine.create_object("car");
  auto& body = engine.create_object("body", &root);
  auto& child = engine.create_object("horn", &body).add_component<engine::AudioSource>();
  child.clip = constant_clip(4.0f);
  auto& keeper = source(constant_clip(8.0f), false, "music");
  keeper.object().keep_across_loads();
  child.play();
  keeper.play();
  frames(2);
  EXPECT_FLOAT_EQ(child.time(), 0.25f);
  engine.load_scene(1);
  frames(1);  // the load happens at the end of this frame
  frames(2);
  // The kept source gets two frames before the load, the frame that performs it and two after,
  // five in all with no gap or restart. The horn is not read again, since its object was not
  // marked to be kept.
  EXPECT_FLOAT_EQ(keeper.time(), 5 * kFrame);
  EXPECT_TRUE(keeper.is_playing());
}

TEST_F(MixerTest, ADisabledSourceOrHiddenObjectFallsSilentAndStops) {
  use_null();
  // Both sources loop, so neither can end by itself. One is switched off at the component and the
  // other through its object, and both ways must stop the sound and clear it from the list.
  auto& a = source(constant_clip(4.0f), true, "a");
  auto& b = source(constant_clip(4.0f), true, "b");
  a.play();
  b.play();
  frames(1);
  a.set_enabled(false);
  b.object().set_active(false);
  frames(2);
  EXPECT_FALSE(a.is_playing());
  EXPECT_FALSE(b.is_playing());
  EXPECT_TRUE(mixer->voices().empty());
}

TEST_F(MixerTest, TheFrameListCarriesEachSoundAsItStoodBeforeTheFrameMovedIt) {
  use_null();
  auto clip = constant_clip(4.0f);
  auto shot = constant_clip(1.0f);
  auto& s = source(clip, true);
  s.pitch = 1.5f;
  s.volume = 0.8f;
  frames(1);
  EXPECT_TRUE(mixer->voices().empty()) << "a source that is not playing is not listed";
  s.play();
  s.play_one_shot(shot, 0.5f);
  frames(1);
  ASSERT_EQ(mixer->voices().size(), 2u);
  const auto& main = mixer->voices()[0];
  EXPECT_EQ(main.clip, clip.get());
  EXPECT_DOUBLE_EQ(main.position, 0.0);  // heard from its very start
  EXPECT_FLOAT_EQ(main.pitch, 1.5f);
  EXPECT_FLOAT_EQ(main.volume, 0.8f);
  EXPECT_TRUE(main.loop);
  const auto& one = mixer->voices()[1];
  EXPECT_EQ(one.clip, shot.get());
  EXPECT_FLOAT_EQ(one.pitch, 1.0f);
  // A one-shot's own volume is multiplied by the source's: 0.5 * 0.8 = 0.4.
  EXPECT_FLOAT_EQ(one.volume, 0.4f);
  EXPECT_FALSE(one.loop);
  // Both voices come from one source, so the key has to tell them apart for their cursors to be
  // matched separately.
  EXPECT_NE(one.key, main.key);
  frames(1);
  // Positions in the list count clip samples, not seconds: 1.5 * 0.125 s * 1000 per second =
  // 187.5. The list is fetched again because the frame has rebuilt it.
  EXPECT_DOUBLE_EQ(mixer->voices()[0].position, 1.5 * kFrame * clip->sample_rate);
}

TEST_F(MixerTest, MasterVolumeIsClampedToZeroToOne) {
  auto& m = use_null();
  EXPECT_FLOAT_EQ(m.master_volume(), 1.0f);
  m.set_master_volume(0.3f);
  EXPECT_FLOAT_EQ(m.master_volume(), 0.3f);
  m.set_master_volume(-2.0f);
  EXPECT_FLOAT_EQ(m.master_volume(), 0.0f);
  m.set_master_volume(7.0f);
  EXPECT_FLOAT_EQ(m.master_volume(), 1.0f);
  EXPECT_FALSE(m.has_device());
}

TEST_F(MixerTest, HeadlessRunsGetTheSilentMixerWithoutALogLine) {
  // The capture has to exist before the mixer is made, or a line logged while choosing it would be
  // missed.
  engine::LogCapture log;
  auto m = engine::make_mixer(engine, nullptr);
  EXPECT_NE(dynamic_cast<engine::NullMixer*>(m.get()), nullptr);
  EXPECT_EQ(log.all(), "");
}

}  // namespace
