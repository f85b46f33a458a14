// The music player through the real scene files: the menu's theme, a crossfade into the
// driving theme when a level loads, ducking under the pause panel, sources at the music
// volume, the faded theme's clips let go, and phrases that do not repeat a combination before every one has played.
#include <gtest/gtest.h>

#include <set>

#include "MenuFixture.h"
#include "audio/MusicSynthesis.h"
#include "game/play/MusicPlayer.h"

namespace game::testing {
namespace {

class MusicPlayerTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    engine::start_music_synthesis(engine_->clips(), false);
  }
  MusicPlayer& player() { return *MusicPlayer::_instance.get(); }
  // The summed volume of the sources playing `theme`'s clips.
  float level_of(const std::string& theme) {
    std::vector<engine::AudioSource*> sources;
    player().object().get_components(sources);
    float sum = 0.0f;
    for (auto* s : sources)
      if (s->clip && s->is_playing() && s->clip->name.rfind("music_" + theme, 0) == 0) sum += s->volume;
    return sum;
  }
};

TEST_F(MusicPlayerTest, TheMenuThemeCrossfadesIntoTheDrivingThemeAndDucksUnderThePause) {
  open_menu();
  simulate(2.5f);
  ASSERT_NE(MusicPlayer::_instance.get(), nullptr);
  EXPECT_EQ(player().current_theme(), "menu");
  const float menu_level = level_of("menu");
  EXPECT_GT(menu_level, 1.0f);

  start(12);
  EXPECT_EQ(player().current_theme(), "drive");  // the level's copy handed over its theme
  simulate(1.0f);
  EXPECT_GT(level_of("menu"), 0.0f);  // half way through the crossfade
  EXPECT_GT(level_of("drive"), 0.0f);
  simulate(1.5f);
  EXPECT_EQ(level_of("menu"), 0.0f);
  // Faded out: the menu theme's clips are let go, the driving theme's kept.
  EXPECT_EQ(engine_->clips().get(engine::music_clip_name("menu", "beat", 0)), nullptr);
  EXPECT_NE(engine_->clips().get(engine::music_clip_name("drive", "beat", 0)), nullptr);
  const float drive_level = level_of("drive");
  EXPECT_NEAR(drive_level, menu_level, 1e-3);

  ASSERT_TRUE(click("Pause"));
  simulate(2.0f);
  EXPECT_NEAR(level_of("drive"), drive_level * MusicPlayer::kDucked, 1e-3);

  std::vector<engine::AudioSource*> sources;
  player().object().get_components(sources);
  for (auto* s : sources) EXPECT_TRUE(s->music);
}

TEST(MusicPlayerCombinationsTest, EveryCombinationPlaysOnceBeforeAnyRepeats) {
  const int all = engine::kMusicBeats * engine::kMusicHarmonies * engine::kMusicLeads;
  std::set<std::array<int, 3>> seen;
  for (int n = 0; n < all; ++n) {
    const auto c = MusicPlayer::combination(n);
    EXPECT_TRUE(seen.insert(c).second) << "phrase " << n << " repeats";
    EXPECT_LT(c[0], engine::kMusicBeats);
    EXPECT_LT(c[1], engine::kMusicHarmonies);
    EXPECT_LT(c[2], engine::kMusicLeads);
  }
  // The next round starts in another order.
  EXPECT_NE(MusicPlayer::combination(all), MusicPlayer::combination(0));
}

}  // namespace
}  // namespace game::testing
