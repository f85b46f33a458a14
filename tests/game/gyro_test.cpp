// The siren lights: red and blue half-second phases, the siren sound, the stored
// switch, the set-up in play and in the garage of the menu.
#include <cmath>

#include "GamePlayFixture.h"
#include "engine/ui/Image.h"

namespace game::testing {
namespace {

class SirenTest : public GamePlayTest {
 protected:
  bool red() { return siren().redFlare->active_self(); }
  bool blue() { return siren().blueFlare->active_self(); }
  engine::Material& bar() { return siren().MainMat->material(); }
  bool emission() { return bar().is_keyword_enabled("_EMISSION"); }
};

TEST_F(SirenTest, OnFirstPlayTheLightsFlashTheSirenSoundsAndTheButtonIsRed) {
  start();
  EXPECT_TRUE(siren().isSiren);
  EXPECT_EQ(gm().SirenScript.get(), &siren());
  engine::AudioSource* sound = siren().audio.get();
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->clip, gm().sirenClip);
  EXPECT_TRUE(sound->loop);
  EXPECT_EQ(sound->volume, 0.5f);
  EXPECT_TRUE(sound->is_playing());
  EXPECT_TRUE(emission());
  EXPECT_EQ(gm().SirenImage->color, engine::Vec4(1.0f, 0.0f, 0.0f, 1.0f));
}

TEST_F(SirenTest, ASirenSwitchedOffBeforeStartsDarkSilentAndWhite) {
  store_->set_int("siren", 1);
  start();
  EXPECT_FALSE(siren().isSiren);
  EXPECT_FALSE(emission());
  EXPECT_FALSE(red());
  EXPECT_FALSE(blue());
  EXPECT_FALSE(siren().audio->is_playing());
  EXPECT_EQ(gm().SirenImage->color, engine::Vec4(1.0f));
}

TEST_F(SirenTest, RedShowsInTheFirstHalfOfEverySecondAndBlueInTheSecondNeverTogether) {
  start();
  const double started = engine_->time().time();
  int red_frames = 0, blue_frames = 0;
  for (int i = 0; i < 180; ++i) {
    frame();
    EXPECT_FALSE(red() && blue()) << "frame " << i;
    const double in_cycle = std::fmod(engine_->time().time() - started, 1.0);
    const double from_edge = std::min({std::fabs(in_cycle), std::fabs(in_cycle - 0.5), std::fabs(in_cycle - 1.0)});
    if (from_edge < 1.5 * kFrame) continue;  // the frame a phase changes in
    const bool first_half = in_cycle < 0.5;
    EXPECT_EQ(red(), first_half) << "at " << in_cycle << " s into the cycle";
    EXPECT_EQ(blue(), !first_half) << "at " << in_cycle << " s into the cycle";
    EXPECT_EQ(bar().texture("_EmissionMap"), first_half ? siren().redTexture : siren().blueTexture);
    (first_half ? red_frames : blue_frames)++;
  }
  EXPECT_GT(red_frames, 70);
  EXPECT_GT(blue_frames, 70);
}

TEST_F(SirenTest, SwitchingOffInTheRedPhaseDarkensTheLightsAtOnceAndForGood) {
  start();
  simulate(0.2f);
  ASSERT_TRUE(red());
  gm().Siren();
  EXPECT_FALSE(red());
  EXPECT_FALSE(emission());
  EXPECT_FALSE(siren().audio->is_playing());
  // The routine that was running ends at its next step instead of showing one more blue phase.
  for (int i = 0; i < 60; ++i) {
    frame();
    ASSERT_FALSE(red() || blue()) << "frame " << i;
  }
}

TEST_F(SirenTest, SwitchedOffAndOnWithinACycleOneRoutineFlashesInStep) {
  start();
  simulate(0.2f);
  gm().Siren();
  gm().Siren();
  std::vector<engine::AudioSource*> sources;
  siren().object().get_components(sources);
  EXPECT_EQ(sources.size(), 1u);
  // The newest routine started with red; a second one would switch colours out of step.
  int switches = 0;
  bool was_red = red();
  for (int i = 0; i < 100; ++i) {
    frame();
    ASSERT_NE(red(), blue()) << "frame " << i;
    if (red() != was_red) ++switches;
    was_red = red();
  }
  EXPECT_EQ(switches, 3);  // every half second, from the newest routine's start
}

TEST_F(SirenTest, TheStoppedFlashingStandsStillWhileTimeIsStopped) {
  start();
  ASSERT_TRUE(click("Pause"));
  frame();
  ASSERT_EQ(time_scale(), 0.0f);
  const bool was_red = red();
  simulate(2.0f);
  EXPECT_EQ(red(), was_red);
}

class GarageSirenTest : public SirenTest {
 protected:
  void SetUp() override {
    SirenTest::SetUp();
    build_menu = [](engine::Engine& e) {
      auto& menu = e.create_object("MainMenu");
      MainMenu::instance = menu.add_component<MainMenu>().ref<MainMenu>();
      auto& car = e.create_object("GarageCar");
      auto& lights = car.add_component<gyro>();
      lights.MainMat = car.add_component<engine::MeshRenderer>().ref<engine::MeshRenderer>();
      lights.redFlare = e.create_object("RedFlare", &car).ref();
      lights.blueFlare = e.create_object("BlueFlare", &car).ref();
    };
  }
  engine::SceneObject& garage_car() { return level_object("GarageCar"); }
  gyro& lights() { return *garage_car().get_component<gyro>(); }
  int sources() {
    std::vector<engine::AudioSource*> out;
    garage_car().get_components(out);
    return static_cast<int>(out.size());
  }
};

TEST_F(GarageSirenTest, InTheGarageTheLightsFlashSilentlyEveryTimeTheCarIsShown) {
  engine_->load_scene_now(kMenuScene);
  EXPECT_TRUE(lights().isSiren);
  EXPECT_EQ(sources(), 1);
  EXPECT_EQ(lights().audio->clip, nullptr);
  frame();
  EXPECT_TRUE(lights().redFlare->active_self());

  engine::SceneObject& shown_car = garage_car();
  shown_car.set_active(false);
  shown_car.set_active(true);
  EXPECT_EQ(sources(), 1);  // one silent source, however often the car is shown
  EXPECT_TRUE(lights().isSiren);
}

TEST_F(GarageSirenTest, WithTheSirenSwitchedOffTheGarageCarFlashesOneCycleThenStops) {
  store_->set_int("siren", 1);
  engine_->load_scene_now(kMenuScene);
  frame();
  EXPECT_FALSE(lights().isSiren);  // the first frame applies the stored switch
  EXPECT_TRUE(lights().redFlare->active_self());
  simulate(1.2f);
  EXPECT_FALSE(lights().redFlare->active_self());
  EXPECT_FALSE(lights().blueFlare->active_self());

  // Shown again: it flashes whatever the stored switch says.
  engine::SceneObject& shown_car = garage_car();
  shown_car.set_active(false);
  shown_car.set_active(true);
  EXPECT_TRUE(lights().isSiren);
  simulate(0.2f);
  EXPECT_TRUE(lights().redFlare->active_self());
}

TEST_F(GarageSirenTest, TheMenuControllerReadsAsAbsentOnceItsSceneHasUnloaded) {
  engine_->load_scene_now(kMenuScene);
  EXPECT_TRUE(MainMenu::instance);
  start();
  EXPECT_FALSE(MainMenu::instance);
  // In play the siren comes from the level manager, not from the garage set-up.
  EXPECT_EQ(siren().audio->clip, gm().sirenClip);
}

}  // namespace
}  // namespace game::testing
