// The follow-camera rig against a plain object: the rig follows `target` while its
// `car` is empty, so these tests need no physics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/graphics/Camera.h"
#include "vehicle/CameraRig.h"

namespace {

using engine::Vec3;

// Moves a plain object by hand, steps the engine a frame at a time and checks where the rig, and
// the camera two levels below it, end up. SetUp builds the scene and fills the raw pointers, which
// hold good only until the next load or destroy. A test places the car, calls frame() and reads
// transforms. The first frame after a load puts the rig straight at its goal, so tests that
// measure following take that frame, or call snap(), before the car moves.
struct CameraRigTest : ::testing::Test {
  engine::Engine engine;
  engine::SceneObject* car = nullptr;
  engine::SceneObject* rig_object = nullptr;
  engine::SceneObject* camera = nullptr;
  engine::CameraRig* rig = nullptr;

  void SetUp() override {
    // The builder runs again on a later load of scene 0, which re-points the four members at the
    // new objects.
    engine.set_build_order({{"Street", [this](engine::Engine& e) {
                               car = &e.create_object("Car");
                               rig_object = &e.create_object("CameraRig");
                               auto& pivot = e.create_object("Pivot", rig_object);
                               camera = &e.create_object("Camera", &pivot);
                               camera->add_component<engine::Camera>();
                               rig = &rig_object->add_component<engine::CameraRig>();
                               // The rig gets a reference, not the raw pointer, because one test
                               // destroys the car and goes on stepping frames.
                               rig->target = car->ref();
                             }}});
    engine.load_scene_now(0);
  }

  void frame(float dt = 1.0f / 60.0f) { engine.frame(dt); }
  void place_car(Vec3 position, float heading_degrees, float roll_degrees = 0.0f) {
    // The angles go in as pitch, yaw, roll about x, y, z, so the heading is the y entry and the
    // bank the z entry.
    car->transform().set_position_and_rotation(position,
                                               engine::euler_degrees(Vec3(0.0f, heading_degrees, roll_degrees)));
  }
  static Vec3 heading(float degrees) {
    // Matches the yaw in place_car: 0 degrees gives +z and 90 gives +x.
    float r = glm::radians(degrees);
    return Vec3(std::sin(r), 0.0f, std::cos(r));
  }
  Vec3 rig_position() const { return rig_object->transform().position(); }

  // The largest angle between the camera's view axis and a corner of the car's box, degrees.
  float widest_corner_degrees() const {
    Vec3 eye = camera->transform().position();
    Vec3 view = camera->transform().forward();
    float widest = 0.0f;
    for (int i = 0; i < 8; ++i) {
      // The three low bits of i choose the signs of x, y and z, so the loop visits each corner
      // once: i = 5 (binary 101) gives (+1, -1, +1).
      Vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
      Vec3 corner = car->transform().transform_point(rig->car_center + sign * rig->car_half_extents);
      float c = glm::dot(view, glm::normalize(corner - eye));
      // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN.
      // std::max(widest, NaN) keeps widest, so without the clamp such a corner would drop out of
      // the result unnoticed.
      widest = std::max(widest, glm::degrees(std::acos(std::clamp(c, -1.0f, 1.0f))));
    }
    return widest;
  }
  float half_view_degrees() const { return 0.5f * camera->get_component<engine::Camera>()->fov_degrees; }
  // The camera's sideways axis stays horizontal: no roll.
  float roll_error() const { return std::abs(camera->transform().right().y); }
};

TEST_F(CameraRigTest, StartsBehindAndAboveTheCarLookingJustAheadOfIt) {
  place_car(Vec3(3.0f, 0.0f, 2.0f), 0.0f);
  frame();
  // With heading 0 this is (3, height, 2 - distance).
  Vec3 want = Vec3(3.0f, 0.0f, 2.0f) - heading(0.0f) * rig->distance + Vec3(0.0f, rig->height, 0.0f);
  EXPECT_NEAR(glm::distance(rig_position(), want), 0.0f, 1e-4f) << "no swoop from the origin on the first frame";
  Vec3 look = Vec3(3.0f, 0.0f, 2.0f) + heading(0.0f) * rig->look_ahead;
  // A dot product of 0.99999 allows about a quarter of a degree between the two directions.
  EXPECT_GT(glm::dot(rig_object->transform().forward(), glm::normalize(look - want)), 0.99999f);
  EXPECT_LT(roll_error(), 1e-5f);
}

TEST_F(CameraRigTest, ConvergesBehindAMovingCarAndKeepsItInView) {
  place_car(Vec3(0.0f), 90.0f);
  frame();
  const float speed = 4.0f;  // m/s along +x, the car's facing
  for (int i = 1; i <= 300; ++i) {
    // 4/60 m is about 0.067 m a frame, so the 300 frames cover 20 m in 5 s.
    place_car(Vec3(speed * static_cast<float>(i) / 60.0f, 0.0f, 0.0f), 90.0f);
    frame();
    Vec3 behind = rig_position() - car->transform().position();
    // Projected on the facing, a point behind the car is negative; below -5 means more than 5 m
    // back, whatever the height or sideways offset.
    ASSERT_LT(glm::dot(behind, heading(90.0f)), -5.0f) << "frame " << i << ": the rig stays behind the car";
    ASSERT_LT(widest_corner_degrees(), half_view_degrees()) << "frame " << i;
    ASSERT_LT(roll_error(), 1e-5f) << "frame " << i;
  }
  // Following at 4 per second, a car at 4 m/s leads the rig's goal by about 1 m. Three seconds at
  // rest shrink that to e^-12 of it, far inside the 1 cm allowed below.
  for (int i = 0; i < 180; ++i) frame();  // the car stops
  Vec3 want = car->transform().position() - heading(90.0f) * rig->distance + Vec3(0.0f, rig->height, 0.0f);
  EXPECT_LT(glm::distance(rig_position(), want), 0.01f);
}

TEST_F(CameraRigTest, FollowsACarRoundATightBankedTurnKeepingItInViewAndLevel) {
  const float radius = 6.0f, speed = 4.0f;
  auto car_on_circle = [&](float t) {
    // Arc length over radius: after 1 s the car has gone 4 m, or 0.67 rad. The 1200 frames make 80
    // m, a little over two laps.
    float a = speed * t / radius;  // radians travelled
    // Anticlockwise seen from above: position (r cos a, 0, r sin a), facing along the tangent.
    Vec3 p(radius * std::cos(a), 0.0f, radius * std::sin(a));
    Vec3 tangent(-std::sin(a), 0.0f, std::cos(a));
    // atan2(x, z) is the inverse of heading(): at a = 0 the tangent is (0, 0, 1) and the yaw 0.
    // The 12 degrees are the bank, which the camera must not copy.
    place_car(p, glm::degrees(std::atan2(tangent.x, tangent.z)), 12.0f);
  };
  car_on_circle(0.0f);
  frame();
  for (int i = 1; i <= 1200; ++i) {
    car_on_circle(static_cast<float>(i) / 60.0f);
    frame();
    ASSERT_LT(widest_corner_degrees(), half_view_degrees()) << "frame " << i;
    ASSERT_LT(roll_error(), 1e-5f) << "frame " << i << ": the camera does not roll with the car";
    float range = glm::distance(rig_position(), car->transform().position());
    ASSERT_GT(range, 5.0f) << "frame " << i;
    ASSERT_LT(range, 12.0f) << "frame " << i;
  }
}

TEST_F(CameraRigTest, ClosesTheGapAtTheSamePaceAtAnyFrameRate) {
  for (int fps : {30, 60, 144}) {
    place_car(Vec3(0.0f), 0.0f);
    // One rig serves the three frame rates, so this clears what the previous pass left behind
    // without spending a frame.
    rig->snap();                               // settled behind the car
    place_car(Vec3(0.0f, 0.0f, 10.0f), 0.0f);  // the car jumps 10 m ahead
    // 15, 30 or 72 frames, half a second each time. Moving by a plain 4 * dt of the gap per frame
    // would leave 1.17 m at 30 fps instead of 1.35 m and fail the 1 mm tolerance.
    for (int i = 0; i < fps / 2; ++i) frame(1.0f / static_cast<float>(fps));
    Vec3 goal = car->transform().position() - heading(0.0f) * rig->distance + Vec3(0.0f, rig->height, 0.0f);
    // Half a second of exponential follow at 4 per second leaves e^-2 of the gap.
    EXPECT_NEAR(glm::distance(rig_position(), goal), 10.0f * std::exp(-2.0f), 1e-3f) << fps << " frames per second";
  }
}

TEST_F(CameraRigTest, ReversingKeepsTheCameraBehindTheCarsFacing) {
  place_car(Vec3(0.0f), 0.0f);
  frame();
  for (int i = 1; i <= 240; ++i) {
    place_car(Vec3(0.0f, 0.0f, -3.0f * static_cast<float>(i) / 60.0f), 0.0f);  // backing up at 3 m/s
    frame();
    ASSERT_NEAR(rig->heading_degrees(), 0.0f, 1e-3f) << "frame " << i << ": no swing round to the car's path";
    // Backing up moves the car towards the rig, so the gap shrinks while the rig lags; it must
    // still keep 4 m.
    ASSERT_LT(rig_position().z, car->transform().position().z - 4.0f) << "frame " << i;
    ASSERT_LT(widest_corner_degrees(), half_view_degrees()) << "frame " << i;
  }
}

TEST_F(CameraRigTest, TheHeadingFollowsATurnGentlyWhileReversingAndNeverOvershoots) {
  // The same quarter turn in one second, once driving forward and once reversing.
  auto run = [&](float direction) {
    place_car(Vec3(0.0f), 0.0f);
    frame();
    Vec3 p(0.0f);
    std::vector<float> headings;
    for (int i = 1; i <= 60; ++i) {
      float yaw = 90.0f * static_cast<float>(i) / 60.0f;
      // Each frame moves 0.05 m along the facing, or against it when direction is -1. Both runs
      // turn through the same yaws and differ only in the direction of travel.
      p += heading(yaw) * (direction * 3.0f / 60.0f);
      place_car(p, yaw);
      frame();
      headings.push_back(rig->heading_degrees());
    }
    return headings;
  };
  std::vector<float> forward = run(1.0f);
  // Without the reload the second run would start from the heading the first one ended with. The
  // lambda reads the members afresh, so it picks up the new objects.
  engine.load_scene_now(0);  // a fresh rig
  std::vector<float> reverse = run(-1.0f);
  for (const auto* h : {&forward, &reverse})
    for (size_t i = 1; i < h->size(); ++i) {
      ASSERT_GE((*h)[i], (*h)[i - 1] - 1e-4f) << "frame " << i << ": the heading turns one way only";
      // The car's yaw ends at exactly 90, so a larger heading would be an overshoot.
      ASSERT_LE((*h)[i], 90.0f) << "frame " << i;
    }
  EXPECT_GT(forward.back(), 60.0f);
  EXPECT_LT(reverse.back(), forward.back() - 20.0f);
  EXPECT_GT(reverse.back(), 0.0f) << "it still follows the facing";
}

TEST_F(CameraRigTest, SetTooCloseItBacksOffUntilTheWholeCarIsInView) {
  rig->distance = 0.5f;
  rig->height = 0.3f;
  place_car(Vec3(0.0f), 30.0f);
  frame();
  EXPECT_LT(widest_corner_degrees(), half_view_degrees());
  EXPECT_LT(roll_error(), 1e-5f);
  for (int i = 0; i < 120; ++i) {
    // One degree a frame, from 30 to 149, brings different corners of the box nearest to the
    // camera.
    place_car(Vec3(0.0f), 30.0f + static_cast<float>(i));
    frame();
    ASSERT_LT(widest_corner_degrees(), half_view_degrees()) << "frame " << i;
  }
}

TEST_F(CameraRigTest, MovesOnlyItsOwnObject) {
  auto& pivot = *rig_object->find_child("Pivot");
  // Offsets away from the defaults, so that a rig which reset or wrote its children's transforms
  // would show up.
  pivot.transform().set_local_position(Vec3(0.5f, 1.0f, -2.0f));
  camera->transform().set_local_rotation(engine::euler_degrees(Vec3(10.0f, 5.0f, 0.0f)));
  // Read back after setting, so the exact comparisons below use the values as stored.
  const Vec3 pivot_local = pivot.transform().local_position();
  const engine::Quat camera_local = camera->transform().local_rotation();
  for (int i = 0; i < 120; ++i) {
    place_car(Vec3(0.05f * static_cast<float>(i), 0.0f, 0.0f), static_cast<float>(i));
    frame();
  }
  EXPECT_EQ(pivot.transform().local_position(), pivot_local);
  // The quaternion takes w first, so this is the identity: the pivot's rotation was never set.
  EXPECT_EQ(pivot.transform().local_rotation(), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(camera->transform().local_rotation(), camera_local);
  EXPECT_EQ(camera->transform().local_position(), Vec3(0.0f));
}

TEST_F(CameraRigTest, StaysPutWhileDisabledOrWithNothingToFollow) {
  rig_object->transform().set_position(Vec3(1.0f, 2.0f, 3.0f));
  rig->rig_enabled = false;
  place_car(Vec3(20.0f, 0.0f, 0.0f), 0.0f);
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(rig_position(), Vec3(1.0f, 2.0f, 3.0f));

  rig->rig_enabled = true;
  frame();
  EXPECT_GT(glm::distance(rig_position(), Vec3(1.0f, 2.0f, 3.0f)), 1.0f);

  const Vec3 last = rig_position();
  // From here `car` must not be used; only the rig's reference can tell that the object is gone.
  car->destroy();
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(rig_position(), last) << "the followed object is gone";
}

}  // namespace
