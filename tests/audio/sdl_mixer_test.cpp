// The SDL mixer on SDL's dummy sound driver (no sound hardware needed), and the fallback
// when no device opens.
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "AudioFixture.h"
#include "audio/ClipSynthesis.h"
#include "audio/SdlMixer.h"
#include "engine/Log.h"

namespace {

using audio_testing::constant_clip;
using audio_testing::MixerTest;

// Chooses SDL's sound driver for the tests of this fixture, restoring the caller's choice after.
class SdlMixerTest : public MixerTest {
 protected:
  // The driver has to be chosen before a test opens the mixer, because SDL reads the variable when
  // its audio starts.
  void SetUp() override {
    MixerTest::SetUp();
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) saved_ = old;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    if (saved_.empty())
      unsetenv("SDL_AUDIODRIVER");
    else
      setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
  }
  // The engine's SDL mixer, or null (with a failure) when even the dummy device does not open.
  engine::SdlMixer* open_sdl() {
    std::string error;
    auto m = engine::SdlMixer::open(engine, &error);
    EXPECT_NE(m, nullptr) << error;
    // A failed expectation does not end the function, and a fatal assertion cannot be used in one
    // that returns a value. Callers therefore assert on the result themselves.
    if (!m) return nullptr;
    // The cast is valid because use() returns the very object handed to it. The engine owns it
    // from here on, so the pointer must not outlive the engine.
    return static_cast<engine::SdlMixer*>(&use(std::move(m)));
  }
  std::string saved_;
};

TEST_F(SdlMixerTest, OpensOnTheDummyDriverAndTheDeviceThreadMixesPlayingSounds) {
  auto* sdl = open_sdl();
  ASSERT_NE(sdl, nullptr);
  auto& m = *sdl;
  EXPECT_TRUE(m.has_device());
  EXPECT_EQ(m.output_rate(), 44100);
  // The clip table has to be filled before the lookups below.
  synthesize_clips(engine.clips());
  auto& siren = source(engine.clips().get("siren"), true, "siren");
  siren.play();
  source(engine.clips().get("engine"), true, "engine").play();
  siren.play_one_shot(engine.clips().get("coin"));
  // Frames keep publishing while the device thread pulls; wait (bounded) until it has pulled.
  for (int i = 0; i < 400 && m.frames_requested() < 4096; ++i) {
    engine.frame(1.0f / 60.0f);
    // The device thread pulls in real time, so the loop must give it some. With 400 rounds of at
    // least 5 ms, it waits about two seconds or more before giving up.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GE(m.frames_requested(), 4096u);
  EXPECT_TRUE(siren.is_playing());
}

TEST_F(SdlMixerTest, FillPlaysTheLatestListAtItsVolumeAndIsSilentUnderGlobalPause) {
  auto* sdl = open_sdl();
  ASSERT_NE(sdl, nullptr);
  auto& m = *sdl;
  auto& s = source(constant_clip(4.0f, 1.0f, 44100), true);
  s.volume = 0.5f;
  s.play();
  // A frame has to run before fill() so that the playing source gets into the published list.
  frames(1);
  std::vector<float> out(256 * 2);
  m.fill(out.data(), 256);
  for (float x : out) ASSERT_FLOAT_EQ(x, 0.5f);
  m.set_master_volume(0.5f);
  m.fill(out.data(), 256);  // ramps down to the new level over this block
  // The last frame of the block has reached 0.5 * 0.5 = 0.25. The master volume takes effect
  // without another engine frame.
  EXPECT_FLOAT_EQ(out[2 * 255], 0.25f);
  m.fill(out.data(), 256);
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  engine.set_audio_paused(true);
  frames(1);
  m.fill(out.data(), 256);
  for (float x : out) ASSERT_EQ(x, 0.0f);
}

// Two engines get the same commands and frame times, one with a device and one without. Times are
// compared exactly, not nearly, because source positions must follow the frame times and never the
// device's progress.
TEST_F(SdlMixerTest, SourcesReadTheSameWithTheDeviceAsWithout) {
  ASSERT_NE(open_sdl(), nullptr);
  engine::Engine quiet;
  quiet.set_build_order({{"Street", [](engine::Engine&) {}}});
  quiet.load_scene_now(0);
  quiet.add_system(std::make_unique<engine::NullMixer>(quiet));

  auto clip = constant_clip(0.7f, 0.2f, 44100);
  auto shot = constant_clip(0.3f, 0.2f, 44100);
  std::vector<engine::AudioSource*> pair;
  for (engine::Engine* e : {&engine, &quiet}) {
    auto& s = e->create_object("speaker").add_component<engine::AudioSource>();
    s.clip = clip;
    s.loop = true;
    s.pitch = 1.3f;
    pair.push_back(&s);
  }
  const float dts[] = {0.016f, 0.033f, 0.007f, 0.05f};
  for (int i = 0; i < 60; ++i) {
    for (auto* s : pair) {
      if (i == 3) s->play();
      // One-shots start at frames 5, 22, 39 and 56. Frame 22 falls while the source is paused and
      // frame 39 just before the global pause of frames 40 to 44, so both kinds of pause meet a
      // running shot.
      if (i % 17 == 5) s->play_one_shot(shot);
      if (i == 20) s->pause();
      if (i == 26) s->unpause();
    }
    for (engine::Engine* e : {&engine, &quiet}) {
      e->set_audio_paused(i >= 40 && i < 45);
      e->frame(dts[i % 4]);
    }
    ASSERT_EQ(pair[0]->time(), pair[1]->time()) << "frame " << i;
    ASSERT_EQ(pair[0]->one_shots().size(), pair[1]->one_shots().size()) << "frame " << i;
  }
}

TEST_F(SdlMixerTest, WithoutASoundDeviceTheGameFallsBackToSilenceWithOneLogLine) {
  // Replaces the dummy driver chosen in SetUp with a name SDL does not know, so opening fails.
  // TearDown puts the caller's setting back.
  setenv("SDL_AUDIODRIVER", "marvane-no-such-driver", 1);
  engine::LogCapture log;
  auto m = engine::make_mixer(engine, &engine::open_sdl_mixer);
  EXPECT_NE(dynamic_cast<engine::NullMixer*>(m.get()), nullptr);
  EXPECT_EQ(log.count("no sound device"), 1);
  // Counting line ends across the whole log shows that the message above is the only line written.
  EXPECT_EQ(log.count("\n"), 1) << log.all();
}

TEST_F(SdlMixerTest, AWindowedRunWithADeviceGetsTheSdlMixer) {
  auto m = engine::make_mixer(engine, &engine::open_sdl_mixer);
  EXPECT_NE(dynamic_cast<engine::SdlMixer*>(m.get()), nullptr);
}

}  // namespace
