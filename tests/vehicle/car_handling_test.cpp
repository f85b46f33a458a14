// How the car drives: speed limits, braking, reverse, turning circle, standing still,
// a cone slalom, freezing and the flipped/fallen guard.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/Log.h"
#include "vehicle/car_fixture.h"

namespace engine::testing {
namespace {

using CarHandlingTest = CarFixture;

// Drives a built car on flat ground and judges it by its speed, path and controller state.
// load_car() starts the engine and lets the car settle; an input given to drive() then stays in
// force until the next call, so most tests set it once and let time pass. The turning circle and
// the slalom choose a new input at each step from the car's current state. The last tests put the
// car on its roof or off the ground and check that the controller flags and freezes it. Loop
// bounds such as 50 * 14 are written as steps per second times seconds.
TEST_F(CarHandlingTest, FullThrottleTopsOutJustUnderTheForwardLimitAndBrakesStopItWithinAFewMetres) {
  load_car();
  drive(1.0f);
  seconds(10.0f);
  const float top = speed();
  EXPECT_GT(top, 27.0f);
  EXPECT_LE(top, 30.0f);
  EXPECT_NEAR(position().x, 0.0f, 0.05f);  // straight ahead, no drift
  const Vec3 from = position();
  drive(0.0f, 1.0f);
  // Stops at 1 km/h and then lets go, because a brake pedal held down at a standstill drives the
  // car backwards.
  const float t = until([&] { return speed() <= 1.0f; }, 5.0f);
  drive(0.0f);
  seconds(1.0f);
  const float distance = glm::length(position() - from);
  std::printf("handling: forward top %.1f km/h, stop in %.2f m / %.2f s\n", top, distance, t);
  // From 30 km/h (8.3 m/s), stopping within 6 m takes a mean deceleration of about 5.8 m/s². The
  // distance includes the second of rolling after the pedal is released.
  EXPECT_LT(distance, 6.0f);
  EXPECT_LT(std::abs(speed()), 0.2f);
}

TEST_F(CarHandlingTest, HoldingTheBrakeAtAStandstillReversesUpToTheReverseLimit) {
  load_car();
  drive(0.0f, 1.0f);
  steps(1);
  EXPECT_EQ(controller_->direction(), -1);
  // The pedal is fully down, but brake_input() reports only actual braking; in reverse the same
  // pedal acts as the throttle.
  EXPECT_EQ(controller_->brake_input(), 0.0f);  // reversing, not braking
  seconds(8.0f);
  const float top = speed();
  std::printf("handling: reverse top %.1f km/h\n", -top);
  EXPECT_LT(top, -12.0f);
  EXPECT_GE(top, -15.0f);
  EXPECT_LT(position().z, -10.0f);
  // Gas while reversing brakes first, then drives forward.
  drive(1.0f);
  steps(2);
  EXPECT_GT(controller_->brake_input(), 0.0f);
  EXPECT_EQ(controller_->direction(), -1);
  until([&] { return speed() > 2.0f; }, 5.0f);
  EXPECT_EQ(controller_->direction(), 1);
  EXPECT_EQ(controller_->brake_input(), 0.0f);
}

TEST_F(CarHandlingTest, TheBrakePedalBrakesWhileMovingForwardAndOnlyThen) {
  load_car();
  drive(1.0f);
  seconds(3.0f);
  EXPECT_EQ(controller_->brake_input(), 0.0f);
  drive(0.0f, 0.7f);
  steps(1);
  EXPECT_FLOAT_EQ(controller_->brake_input(), 0.7f);
  EXPECT_EQ(controller_->direction(), 1);
  // Ends on the first step in which the held pedal changes from braking to reversing. The speed
  // check below shows that this happens close to a standstill, not while the car still rolls
  // forward.
  until([&] { return controller_->direction() < 0; }, 5.0f);
  EXPECT_EQ(controller_->brake_input(), 0.0f);
  EXPECT_LT(std::abs(speed()), 1.5f);
}

TEST_F(CarHandlingTest, FullLockAtLowSpeedTurnsATightCircle) {
  load_car();
  drive(0.0f, 0.0f, 1.0f);
  seconds(1.0f);  // wheels to full lock at a standstill
  // Creep at about 6 km/h through more than a full circle.
  float sum_x = 0, sum_z = 0;
  std::vector<Vec3> path, outer;
  for (int i = 0; i < 50 * 14; ++i) {
    // Holds the speed near 6 km/h by switching the throttle on below it and off above it.
    drive(speed() < 6.0f ? 0.35f : 0.0f, 0.0f, 1.0f);
    steps(1);
    // Leaves out the first four seconds, in which the car gathers speed, so that they do not shift
    // the averaged centre.
    if (i > 50 * 4) {
      path.push_back(position());
      // In a right turn the front left wheel is on the outside.
      outer.push_back(controller_->wheel_colliders[FrontLeft]->world_position());
      sum_x += position().x;
      sum_z += position().z;
    }
  }
  auto radius = [](const std::vector<Vec3>& pts) {
    Vec3 c(0.0f);
    for (Vec3 p : pts) c += p;
    // The mean of the points is taken as the centre, and the mean horizontal distance from it as
    // the radius.
    c /= static_cast<float>(pts.size());
    float r = 0.0f;
    for (Vec3 p : pts) r += glm::length(Vec2(p.x - c.x, p.z - c.z));
    return r / static_cast<float>(pts.size());
  };
  const float r = radius(path), kerb = radius(outer);
  std::printf("handling: turning radius %.2f m at the car's centre, %.2f m at the outer front wheel\n", r, kerb);
  // The turning circle is the outer front wheel's; the car's centre runs inside it.
  EXPECT_GT(kerb, 4.5f);
  EXPECT_LT(kerb, 5.5f);
  EXPECT_GT(r, 3.5f);
  EXPECT_LT(r, kerb);
  // Turning right (steer +1) circles clockwise seen from above: the centre lies to the right (+x).
  EXPECT_GT(sum_x / static_cast<float>(path.size()), 1.0f);
  EXPECT_GT(glm::dot(car_->transform().up(), kWorldUp), 0.99f);
}

TEST_F(CarHandlingTest, HardTurnsAtTopSpeedNeitherRollItOverNorSlideIt) {
  load_car();
  drive(1.0f);
  seconds(8.0f);
  ASSERT_GT(speed(), 27.0f);
  float lowest_up = 1.0f, worst_slide = 0.0f;
  // Full lock one way, then the other, at full throttle.
  for (int i = 0; i < 50 * 8; ++i) {
    // i / 100 changes every 100 steps: right for steps 0 to 99, left for 100 to 199, and so on
    // through four swings.
    drive(1.0f, 0.0f, (i / 100) % 2 == 0 ? 1.0f : -1.0f);
    steps(1);
    lowest_up = std::min(lowest_up, glm::dot(car_->transform().up(), kWorldUp));
    // Without sliding the rear axle's centre moves straight along the car.
    const Vec3 rear_offset = -car_->transform().forward() * (CarDefinition{}.wheelbase * 0.5f);
    // Velocity of a point on a rigid body: that of the body plus angular velocity cross offset.
    // The car's middle moves sideways in a clean turn too, so measuring there would count ordinary
    // cornering as a slide.
    const Vec3 rear_velocity = body_->velocity() + glm::cross(body_->angular_velocity(), rear_offset);
    worst_slide = std::max(worst_slide, std::abs(glm::dot(rear_velocity, car_->transform().right())));
  }
  std::printf("handling: hard turns at top speed: lowest up %.3f, largest sideways slide %.2f m/s\n", lowest_up,
              worst_slide);
  // An up component of 0.95 allows about 18 degrees of lean.
  EXPECT_GT(lowest_up, 0.95f);
  EXPECT_LT(worst_slide, 0.5f);
  EXPECT_FALSE(controller_->flipped());
}

TEST_F(CarHandlingTest, AStationaryCarStaysPutForAMinute) {
  for (bool running : {true, false}) {
    SCOPED_TRACE(running ? "engine running" : "engine off");
    load_car();
    // load_car() has already started the engine, so one toggle turns it off.
    if (!running) controller_->toggle_engine();
    drive(0.0f);
    const Vec3 from = position();
    const Quat facing = car_->transform().rotation();
    seconds(60.0f);
    EXPECT_LT(glm::length(position() - from), 0.01f);
    EXPECT_GT(std::abs(glm::dot(car_->transform().rotation(), facing)), 0.99999f);
  }
}

TEST_F(CarHandlingTest, TheCarDrivesOnlyWhileItsEngineRuns) {
  load_car();
  controller_->toggle_engine();
  EXPECT_FALSE(controller_->engine_running());
  drive(1.0f);
  seconds(2.0f);
  EXPECT_LT(std::abs(speed()), 0.1f);
  // The override still asks for full throttle; the controller reports none while the engine is
  // off.
  EXPECT_EQ(controller_->throttle_input(), 0.0f);
  // No new drive() call is needed: the earlier full throttle still applies and takes effect as the
  // engine starts.
  controller_->start_engine();
  seconds(2.0f);
  EXPECT_GT(speed(), 5.0f);
  // Engine off while rolling: it coasts down under a light rolling brake.
  controller_->toggle_engine();
  const float before = speed();
  seconds(1.0f);
  // Full throttle is still being asked for, so the loss of speed comes from the engine being off.
  EXPECT_LT(speed(), before - 0.5f);
  EXPECT_GT(speed(), before - 8.0f);
}

TEST_F(CarHandlingTest, SetKinematicStopsTheCarWithinOneStep) {
  load_car();
  drive(1.0f);
  seconds(5.0f);
  ASSERT_GT(speed(), 20.0f);
  body_->set_kinematic(true);
  const Vec3 at = position();
  steps(1);
  // At 20 km/h the car covers about 0.11 m in 0.02 s, so a single step of leftover motion would
  // break this limit.
  EXPECT_LT(glm::length(position() - at), 1e-4f);
  EXPECT_EQ(speed(), 0.0f);
  seconds(1.0f);
  EXPECT_LT(glm::length(position() - at), 1e-4f);
}

TEST_F(CarHandlingTest, ASlalomOfConesIsDrivenCleanWithAScriptedPursuit) {
  // Cones every 10 m on the centre line; the car weaves 1.8 m to either side of them.
  std::vector<Vec3> cones;
  // The cones stand at z = 12, 22, 32, 42 and 52.
  for (int i = 0; i < 5; ++i) cones.emplace_back(0.0f, 0.35f, 12.0f + 10.0f * static_cast<float>(i));
  load_car({}, [&](Engine& e) {
    for (size_t i = 0; i < cones.size(); ++i) {
      LevelElement cone;
      cone.kind = LevelElementKind::Cone;
      cone.name = "Cone" + std::to_string(i);
      cone.size = Vec3(0.36f, 0.7f, 0.36f);
      cone.position = cones[i];
      build_level_element(e, cone).add_component<ContactRecorder>();
    }
  });
  auto target_x = [](float z) {
    // Swings across the line once per cone: +1.8 at z = 12, 0 at z = 17, -1.8 at z = 22.
    if (z >= 12.0f) return 1.8f * std::cos((z - 12.0f) / 10.0f * 3.14159265f);
    // Eases from the centre line to the first cone's offset: z = 7 gives s = 0.5 and x = 0.9. The
    // slope is zero at both ends, so the curve joins the cosine at z = 12 without a kink.
    const float s = std::clamp((z - 2.0f) / 10.0f, 0.0f, 1.0f);
    return 1.8f * s * s * (3.0f - 2.0f * s);
  };
  // Pure pursuit on the rear axle with a 3 m look-ahead at about 10 km/h.
  for (int i = 0; i < 50 * 30 && position().z < 65.0f; ++i) {
    const Vec3 fwd = car_->transform().forward();
    // 1.35 is half of the 2.7 m wheelbase used in the steering formula below; the two must change
    // together.
    const Vec3 rear = position() - fwd * 1.35f;
    const Vec3 goal(target_x(rear.z + 3.0f), 0.0f, rear.z + 3.0f);
    const Vec3 to = goal - rear;
    const Vec3 f(fwd.x, 0.0f, fwd.z);
    // Signed angle from the facing to the goal: the y of the cross product is positive when the
    // goal lies to the right, matching the sign of the steering input.
    const float alpha = std::atan2(glm::cross(f, Vec3(to.x, 0.0f, to.z)).y, glm::dot(f, Vec3(to.x, 0.0f, to.z)));
    // The steering angle whose arc from the rear axle passes through the goal. A goal 0.5 m right
    // and 3 m ahead gives alpha = 9.5 degrees and a steering angle of 16.3, which is an input of
    // 0.54 out of 30 degrees.
    const float steer_rad = std::atan(2.0f * 2.7f * std::sin(alpha) / glm::length(to));
    const float steer = std::clamp(steer_rad / glm::radians(30.0f), -1.0f, 1.0f);
    drive(speed() < 10.0f ? 0.6f : 0.0f, 0.0f, steer);
    steps(1);
  }
  EXPECT_GT(position().z, 62.0f);
  for (size_t i = 0; i < cones.size(); ++i) {
    SceneObject* cone = engine_.find("Cone" + std::to_string(i));
    EXPECT_TRUE(cone->get_component<ContactRecorder>()->events.empty()) << cone->name();
  }
  EXPECT_FALSE(controller_->flipped());
}

TEST_F(CarHandlingTest, ACarOnItsRoofIsFlaggedLoggedOnceAndFrozen) {
  LogCapture logs;
  load_car();
  body_->teleport(Vec3(0.0f, 2.0f, 0.0f), angle_axis_degrees(180.0f, kWorldForward));
  seconds(3.0f);
  EXPECT_TRUE(controller_->flipped());
  // The car lies on its roof for the rest of the three seconds, yet the message must not repeat at
  // each step.
  EXPECT_EQ(logs.count("car flipped"), 1);
  EXPECT_TRUE(body_->is_kinematic());
  // Clearing the flag must also lift the freeze: the last check expects the body to be dynamic
  // again.
  controller_->clear_flipped();
  body_->teleport(Vec3(0.0f, 0.5f, 0.0f), Quat(1, 0, 0, 0));
  seconds(1.0f);
  EXPECT_FALSE(controller_->flipped());
  EXPECT_FALSE(body_->is_kinematic());
}

TEST_F(CarHandlingTest, ACarDrivenOffTheWorldIsFrozenInsteadOfFallingForever) {
  LogCapture logs;
  load_car();
  body_->teleport(Vec3(500.0f, 1.0f, 0.0f), Quat(1, 0, 0, 0));  // past the ground's edge
  seconds(5.0f);
  EXPECT_TRUE(controller_->flipped());
  EXPECT_EQ(logs.count("car fell out of the world"), 1);
  const float y = position().y;
  // Five seconds of free fall would cover more than 120 m, so staying above -40 shows that the
  // fall was cut short.
  EXPECT_GT(y, -40.0f);
  seconds(1.0f);
  EXPECT_EQ(position().y, y);
}

}  // namespace
}  // namespace engine::testing
