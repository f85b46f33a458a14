// The garage camera: idle turning, swipes only while orbiting is on, decay, pitch
// limits, and the angles remembered across visits of the menu.
#include "MenuFixture.h"
#include "game/settings/PlayerSettings.h"

namespace game::testing {
namespace {

class OrbitTest : public MenuTest {
 protected:
  // Open studio in the garage, clear of the stats sheet and the buttons.
  static constexpr engine::Vec2 kSpot{800.0f, 200.0f};
  garageOrbit& orbit() { return *menu().garageOrbit; }
  // Moves `fingers` touches by `delta` pixels in one frame (each touch began the frame before).
  void swipe(int fingers, engine::Vec2 delta) {
    for (int f = 0; f < fingers; ++f) engine_->input().touch(f + 1, engine::TouchPhase::Began, kSpot + engine::Vec2(50.0f * f, 0.0f));
    frame();
    for (int f = 0; f < fingers; ++f)
      engine_->input().touch(f + 1, engine::TouchPhase::Moved, kSpot + engine::Vec2(50.0f * f, 0.0f) + delta);
    frame();
    for (int f = 0; f < fingers; ++f) engine_->input().touch(f + 1, engine::TouchPhase::Ended, kSpot + engine::Vec2(50.0f * f, 0.0f) + delta);
    frame();
  }
};

TEST_F(OrbitTest, WithoutTouchesTheCameraCirclesAtTwoDegreesASecondAndThePitchSettlesInItsBand) {
  store_->set_float(setting::orbit_pitch, 60.0f);
  open_menu();
  const float yaw = orbit().rotationYAxis;
  simulate(10.0f);
  EXPECT_NEAR(orbit().rotationYAxis - yaw, 20.0f, 0.1f);
  EXPECT_GE(orbit().rotationXAxis, 20.0f);
  EXPECT_LE(orbit().rotationXAxis, 25.01f);
  // The camera sits on the orbit: rotation applied to the framing offset moved back by the distance.
  const engine::Vec3 want = engine::euler_degrees(engine::Vec3(orbit().rotationXAxis, orbit().rotationYAxis, 0.0f)) *
                            (orbit().offset - engine::Vec3(0.0f, 0.0f, orbit().distance));
  EXPECT_NEAR(glm::length(orbit().transform().local_position() - want), 0.0f, 1e-3);
}

TEST_F(OrbitTest, SwipesTurnOnlyWhileOrbitingIsOnAndOnlyWithOneFinger) {
  struct Case {
    bool orbiting;
    int fingers;
    bool turns;
  } cases[] = {
      {false, 1, false},  // orbiting switched off (the start state)
      {true, 1, true},
      {true, 2, false},   // two fingers do nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.orbiting) + " " + std::to_string(c.fingers));
    open_menu();  // the main panel: no swipe surface switches orbiting for us
    EXPECT_FALSE(orbit().orbitEn);
    orbit().isDrag(c.orbiting ? 1 : 0);
    swipe(c.fingers, engine::Vec2(120.0f, 0.0f));
    EXPECT_EQ(orbit().velocityX != 0.0f, c.turns);
  }
}

TEST_F(OrbitTest, ASwipeOnTheGarageTurnsTheCameraAndItsSpeedDecaysByTwiceTheFrameTime) {
  open_menu();
  tap("NextPanel garage_panel");
  const float yaw = orbit().rotationYAxis;
  swipe(1, engine::Vec2(120.0f, 0.0f));
  EXPECT_FALSE(orbit().orbitEn);  // the release switched it off again
  const float v = orbit().velocityX;
  EXPECT_GT(v, 0.0f);
  EXPECT_GT(orbit().rotationYAxis - yaw, 1.0f);
  frame();
  EXPECT_NEAR(orbit().velocityX, v * (1.0f - kFrame * 2.0f), 1e-5);
}

TEST_F(OrbitTest, ThePitchStaysWithinItsLimitsAndAStoredPitchOutsideIsPulledIn) {
  store_->set_float(setting::orbit_pitch, 150.0f);
  open_menu();
  EXPECT_LE(orbit().rotationXAxis, 80.0f);  // the first update clamps it
  for (float v : {-40.0f, 40.0f}) {
    orbit().velocityY = v;
    for (int i = 0; i < 60; ++i) {
      frame();
      ASSERT_GE(orbit().rotationXAxis, -20.0f);
      ASSERT_LE(orbit().rotationXAxis, 80.0f);
    }
  }
  EXPECT_FLOAT_EQ(garageOrbit::ClampAngle(-370.0f, -20.0f, 80.0f), -10.0f);
  EXPECT_FLOAT_EQ(garageOrbit::ClampAngle(420.0f, -20.0f, 80.0f), 60.0f);
}

TEST_F(OrbitTest, WithoutATargetTheCameraStaysWhereItIs) {
  open_menu();
  orbit().target = {};
  const engine::Vec3 at = orbit().transform().local_position();
  simulate(1.0f);
  EXPECT_EQ(orbit().transform().local_position(), at);
}

TEST_F(OrbitTest, LeavingTheMenuStoresTheAnglesAndTheNextMenuResumesFromThem) {
  open_menu();
  simulate(1.0f);
  orbit().rotationYAxis = 123.0f;
  orbit().rotationXAxis = 33.0f;
  orbit().tDistance = 4.0f;
  start();  // the gameplay scene replaces the menu
  EXPECT_FLOAT_EQ(store_->get_float("YAIX", 0.0f), 123.0f);
  EXPECT_FLOAT_EQ(store_->get_float("XAIX", 0.0f), 33.0f);
  EXPECT_FLOAT_EQ(store_->get_float("DISTANCE", 0.0f), 4.0f);
  engine_->load_scene_now(kMenuScene);
  EXPECT_FLOAT_EQ(orbit().rotationYAxis, 0.0f);  // before its first frame
  frame();
  EXPECT_NEAR(orbit().rotationYAxis, 123.0f, 0.1f);
  EXPECT_FLOAT_EQ(orbit().tDistance, 4.0f);
}

}  // namespace
}  // namespace game::testing
