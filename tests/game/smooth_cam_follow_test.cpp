// The chase-camera rig: its smoothing step, the spin limit on turning, the heading
// across the ±180 degree line, velocity and tilt modes, and its gates in play.
#include <cmath>

#include "GamePlayFixture.h"
#include "game/play/_smooth_cam_follow.h"

namespace game::testing {
namespace {

using engine::Vec3;
// The length of one physics step, 0.02 s, which the tests pass to follow_step by hand.
constexpr float kStep = 1.0f / 50.0f;

TEST(SmoothStep, IsACriticallyDampedSpringThatNeverOvershoots) {
  struct Case {
    const char* what;
    float current, target, velocity, time, dt;
    float result, velocity_after;
  };
  // Each case gives one call and the value and velocity it leaves. In the third, w = 10 and the
  // speed of 200 would carry the value to about 3.29, past the target at 1, so it is set to the
  // target and the velocity to 0. Without that it would swing back.
  const Case cases[] = {
      // w = 2, x = 0.04, e = 1 / (1 + 0.04 + 0.48 * 0.0016 + 0.235 * 0.000064) = 0.9608148
      // d = (0 + 2 * -1) * 0.02 = -0.04; v = 0.08 e; result = 1 + (-1.04) e
      {"one step from rest", 0.0f, 1.0f, 0.0f, 1.0f, 0.02f, 1.0f - 1.04f * 0.9608148f, 0.08f * 0.9608148f},
      {"at the target it stays", 0.5f, 0.5f, 0.0f, 0.2f, 0.02f, 0.5f, 0.0f},
      {"a fast approach stops on the target", 0.0f, 1.0f, 200.0f, 0.2f, 0.02f, 1.0f, 0.0f},
      {"from above it stops on the target too", 1.0f, 0.0f, -200.0f, 0.2f, 0.02f, 0.0f, 0.0f},
      // w = 20000, x = 400, e = 1 / (1 + 400 + 0.48 * 160000 + 0.235 * 6.4e7) = 1 / 15117201
      // d = -20000 * 0.02 = -400; v = 8e6 e; result = 1 - 401 e: all but there in one step
      {"a zero time counts as 0.0001 s", 0.0f, 1.0f, 0.0f, 0.0f, 0.02f, 1.0f - 401.0f / 15117201.0f,
       8e6f / 15117201.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The velocity is both input and output: the caller keeps it between steps, so each case needs
    // its own copy.
    float v = c.velocity;
    EXPECT_NEAR(_smooth_cam_follow::smooth(c.current, c.target, v, c.time, c.dt), c.result, 1e-5f);
    EXPECT_NEAR(v, c.velocity_after, 1e-4f);
  }
  // Settles on the target from either side without passing it.
  for (float from : {-3.0f, 5.0f}) {
    float x = from, v = 0.0f;
    for (int i = 0; i < 200; ++i) {
      float next = _smooth_cam_follow::smooth(x, 1.0f, v, 0.2f, 0.02f);
      // The distance to the target may never grow from one step to the next. The small allowance
      // is for rounding once the value has arrived.
      EXPECT_LE(std::fabs(next - 1.0f), std::fabs(x - 1.0f) + 1e-6f);
      x = next;
    }
    EXPECT_NEAR(x, 1.0f, 1e-4f);
  }
}

// A bare rig and a target in the menu scene, where the follower runs without the conditions that
// apply in play. Most tests call follow_step themselves, so each step has a known length.
class ChaseCameraTest : public GamePlayTest {
 protected:
  void SetUp() override {
    GamePlayTest::SetUp();
    // The hook has to be in place before the scene is loaded below, since the objects come from
    // it.
    build_menu = [](engine::Engine& e) {
      auto& target = e.create_object("Target");
      target.transform().set_position(Vec3(0.0f, 0.0f, 10.0f));
      auto& rig = e.create_object("Rig");
      rig.add_component<_smooth_cam_follow>().m_Target = target.ref();
    };
    engine_->load_scene_now(kMenuScene);
  }
  // Looked up again on each call, so the helpers still work after a test has reloaded the scene.
  engine::SceneObject& target() { return level_object("Target"); }
  _smooth_cam_follow& rig() { return *level_object("Rig").get_component<_smooth_cam_follow>(); }
  void heading(float degrees) {
    target().transform().set_rotation(engine::euler_degrees(Vec3(0.0f, degrees, 0.0f)));
  }
  // Turns the target at `rate` degrees per second for `seconds`, one follow step per physics step.
  void spin(float& yaw, float rate, float seconds) {
    // The added half rounds to the nearest count: 0.5 s is 25 steps, even if the division comes
    // out just below 25.
    for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) {
      // The caller's yaw is updated, so a second spin carries on from the heading where the first
      // one ended.
      yaw += rate * kStep;
      heading(yaw);
      rig().follow_step(kStep);
    }
  }
};

TEST_F(ChaseCameraTest, ATargetSpinningAt120DegreesPerSecondStopsTheTurningWithinTenthsOfASecond) {
  rig().m_CurrentTurnAmount = 1.0f;
  float yaw = 0.0f;
  spin(yaw, 120.0f, 0.15f);
  // Taken after 0.15 s, when the turning should have died away. In the next 0.15 s the target
  // turns 8 x 2.4 = 19.2 degrees and the rig less than half a degree.
  const engine::Quat turning_stopped = level_object("Rig").transform().rotation();
  spin(yaw, 120.0f, 0.15f);
  EXPECT_LT(rig().m_CurrentTurnAmount, 0.05f);
  EXPECT_LT(glm::degrees(glm::angle(level_object("Rig").transform().rotation() * glm::inverse(turning_stopped))),
            0.5f);
  // It keeps up in position all the same.
  EXPECT_LT(glm::length(level_object("Rig").transform().position() - target().transform().position()), 7.0f);

  // Below 67.5 degrees per second the turning comes back, slowly (smoothing time 1 s).
  spin(yaw, 30.0f, 0.5f);
  // Half a second is only part of the smoothing time, so the turning must be partly back: above
  // 0.1 but still below 0.7.
  EXPECT_GT(rig().m_CurrentTurnAmount, 0.1f);
  EXPECT_LT(rig().m_CurrentTurnAmount, 0.7f);
  spin(yaw, 30.0f, 3.0f);
  EXPECT_GT(rig().m_CurrentTurnAmount, 0.9f);
}

TEST_F(ChaseCameraTest, CrossingTheHeadingLineAt180DegreesCountsAsASmallTurn) {
  struct Case {
    float from, to;
  };
  // From 179.5 to -179.5 a plain subtraction gives 359 degrees, or 17950 per second, which would
  // stop the turning. Taken the short way round it is 1 degree, below the limit of 67.5 per
  // second.
  const Case cases[] = {{179.5f, -179.5f}, {-179.5f, 179.5f}, {-0.5f, 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    // These three fields carry over from step to step, so they are set again to keep one case from
    // influencing the next.
    rig().m_CurrentTurnAmount = 1.0f;
    rig().m_TurnSpeedVelocityChange = 0.0f;
    rig().m_LastFlatAngle = c.from;
    heading(c.to);
    rig().follow_step(kStep);  // 1 degree in a step: 50 degrees per second
    EXPECT_NEAR(rig().m_CurrentTurnAmount, 1.0f, 1e-4f);
    EXPECT_NEAR(rig().m_LastFlatAngle, c.to, 1e-3f);
  }
  // A real jump of 170 degrees in one step does stop the turning.
  rig().m_LastFlatAngle = 0.0f;
  // 170 degrees in 0.02 s is 8500 per second, and the short way round is no shorter.
  heading(170.0f);
  rig().follow_step(kStep);
  EXPECT_LT(rig().m_CurrentTurnAmount, 1.0f);
}

TEST_F(ChaseCameraTest, ItMovesTowardsTheTargetByMoveSpeedTimesTheStep) {
  const Vec3 before = level_object("Rig").transform().position();
  rig().follow_step(kStep);
  // The default move speed of 3 closes 3 x 0.02 = 6% of the gap in a step, so a gap of 10 shrinks
  // by 0.6.
  const Vec3 expected = before + (target().transform().position() - before) * (3.0f * kStep);
  EXPECT_LT(glm::length(level_object("Rig").transform().position() - expected), 1e-4f);
}

TEST_F(ChaseCameraTest, InVelocityModeAFastTargetIsFollowedByItsDirectionOfTravel) {
  struct Case {
    const char* what;
    Vec3 velocity;
    Vec3 heading;
  };
  const Case cases[] = {
      {"reversing fast: backwards", Vec3(0.0f, 0.0f, -6.0f), Vec3(0.0f, 0.0f, -1.0f)},
      {"slower than 4 m/s: its facing", Vec3(0.0f, 0.0f, -2.0f), Vec3(0.0f, 0.0f, 1.0f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh scene for each case, so the target never carries the body added by the case before.
    engine_->load_scene_now(kMenuScene);
    auto& body = target().add_component<engine::RigidBody>();
    body.use_gravity = false;
    body.set_velocity(c.velocity);
    rig().targetRigidbody = body.ref<engine::RigidBody>();
    rig().m_FollowVelocity = true;
    rig().m_TurnSpeed = 1000.0f;  // turn all the way each step
    // The rig starts at a right angle to both expected headings, so neither case can pass unless
    // it really turns.
    level_object("Rig").transform().set_rotation(engine::euler_degrees(Vec3(0.0f, 90.0f, 0.0f)));
    for (int i = 0; i < 50; ++i) rig().follow_step(kStep);
    EXPECT_GT(glm::dot(level_object("Rig").transform().forward(), c.heading), 0.999f);
  }
}

TEST_F(ChaseCameraTest, WithoutTiltATargetPointingStraightUpLeavesTheRigItsOwnHeading) {
  rig().m_FollowTilt = false;
  rig().m_TurnSpeed = 1000.0f;
  rig().m_CurrentTurnAmount = 1.0f;
  level_object("Rig").transform().set_rotation(engine::euler_degrees(Vec3(0.0f, 90.0f, 0.0f)));
  // Pointing straight up, the target has no horizontal direction left once the tilt is dropped.
  // The rig must then keep its own forward, which at 90 degrees is +x.
  target().transform().set_rotation(engine::euler_degrees(Vec3(-90.0f, 0.0f, 0.0f)));
  // Makes sure that a pitch of -90 really means up, or the test would be checking an ordinary
  // heading.
  ASSERT_GT(target().transform().forward().y, 0.999f);
  for (int i = 0; i < 20; ++i) rig().follow_step(kStep);
  EXPECT_GT(glm::dot(level_object("Rig").transform().forward(), Vec3(1.0f, 0.0f, 0.0f)), 0.999f);
}

TEST_F(ChaseCameraTest, OutsideTheGameplaySceneItFollowsWhateverEnSays) {
  ASSERT_FALSE(rig().en);
  const Vec3 before = level_object("Rig").transform().position();
  // Runs the engine's own loop instead of follow_step, because the condition under test lies in
  // front of that step.
  simulate(0.5f);
  EXPECT_GT(glm::length(level_object("Rig").transform().position() - before), 1.0f);
}

TEST_F(ChaseCameraTest, InPlayItFollowsTheCarOnlyWhileEnabledAndTheLevelRuns) {
  struct Case {
    const char* what;
    bool en, failed, completed;
    bool moves;
  };
  const Case cases[] = {
      {"switched off (the scene's setting)", false, false, false, false},
      {"switched on", true, false, false, true},
      {"switched on, level lost in a failure zone", true, true, false, false},
      {"switched on, level marked won", true, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    auto& follower = level_object("_smooth_cam_follow");
    auto& chase = *follower.get_component<_smooth_cam_follow>();
    // In play the rig has to be wired to this very car and its body, so addresses are compared.
    EXPECT_EQ(chase.m_Target.get(), &car());
    EXPECT_EQ(chase.targetRigidbody.get(), car().get_component<engine::RigidBody>());
    // Set after start(), so that the case and not the beginning of the level decides the values.
    chase.en = c.en;
    gm().isFailed = c.failed;
    gm().isCompleted = c.completed;
    const Vec3 before = follower.transform().position();
    simulate(0.5f);
    // The result is compared with c.moves, so standing still is required where it is expected, not
    // merely allowed.
    EXPECT_EQ(glm::length(follower.transform().position() - before) > 0.1f, c.moves);
  }
}

}  // namespace
}  // namespace game::testing
