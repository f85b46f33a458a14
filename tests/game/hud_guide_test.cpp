// The HUD's driving feedback: the speed and gear text, the keys line, and where the bay's
// badge goes for a bay in view, beside, behind or under the top row of buttons.
#include <gtest/gtest.h>

#include "GamePlayFixture.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiOutline.h"
#include "physics/Collider.h"
#include "game/play/BayGuide.h"
#include "game/play/DriveReadout.h"
#include "vehicle/ControlMode.h"

namespace game::testing {
namespace {

constexpr engine::Vec2 kCanvas{1280.0f, 720.0f};
constexpr float kFov = 55.0f;

TEST(BayGuideTest, TheBadgeSitsTowardsTheBayAndItsArrowPointsThere) {
  using Arrow = BayGuide::Arrow;
  const float tan_v = std::tan(glm::radians(kFov) * 0.5f);
  const float m = BayGuide::kEdgeMargin;
  struct Case {
    const char* what;
    engine::Vec3 local;
    std::optional<BayGuide::Badge> badge;
  };
  const Case cases[] = {
      {"straight ahead, in view", {0.0f, -2.0f, 20.0f}, std::nullopt},
      {"far to the right", {40.0f, 0.0f, 10.0f}, BayGuide::Badge{{1280.0f - m, 360.0f}, Arrow::Right}},
      {"far to the left", {-40.0f, 0.0f, 10.0f}, BayGuide::Badge{{m, 360.0f}, Arrow::Left}},
      {"to the right and a little up", {40.0f, 3.0f, 10.0f}, BayGuide::Badge{{1280.0f - m, 0.0f}, Arrow::Right}},
      {"behind", {0.0f, 0.0f, -10.0f}, BayGuide::Badge{{640.0f + 0.6f * (360.0f - m), 720.0f - m}, Arrow::Down}},
      {"behind on the left", {-3.0f, 0.0f, -10.0f}, BayGuide::Badge{{640.0f - 0.6f * (360.0f - m), 720.0f - m}, Arrow::Down}},
      // Far ahead beyond the top of the view (the camera looks down at the car).
      {"ahead, above the view", {1.0f, 30.0f, 20.0f}, BayGuide::Badge{{0.0f, m}, Arrow::Up}},
      {"ahead, below the view", {0.0f, -30.0f, 20.0f}, BayGuide::Badge{{640.0f, 720.0f - m}, Arrow::Down}},
      // In view but where the top row of buttons covers it: just below that row, pointing up at it,
      // whichever side of the middle it lies.
      {"under the level label", {0.1f, 0.9f * 50.0f * tan_v, 50.0f}, BayGuide::Badge{{0.0f, BayGuide::kHudBand + 30.0f}, Arrow::Up}},
      {"under a top corner button", {-40.0f, 0.9f * 50.0f * tan_v, 50.0f}, BayGuide::Badge{{m, BayGuide::kHudBand + 30.0f}, Arrow::Up}},
  };
  for (const auto& c : cases) {
    const auto badge = BayGuide::badge_for(c.local, kCanvas, kFov);
    ASSERT_EQ(badge.has_value(), c.badge.has_value()) << c.what;
    if (!badge) continue;
    EXPECT_EQ(badge->arrow, c.badge->arrow) << c.what;
    // A zero in the table: that coordinate is left to the projection.
    if (c.badge->at.x != 0.0f) {
      EXPECT_NEAR(badge->at.x, c.badge->at.x, 0.5f) << c.what;
    }
    if (c.badge->at.y != 0.0f) {
      EXPECT_NEAR(badge->at.y, c.badge->at.y, 0.5f) << c.what;
    }
  }
}

TEST(DriveReadoutTest, TheSpeedNamesTheGearAndTheKeysFollowTheBindings) {
  EXPECT_EQ(DriveReadout::speed_text(12.4f, false), "D  12 km/h");
  EXPECT_EQ(DriveReadout::speed_text(-4.6f, true), "R  5 km/h");
  EXPECT_NE(DriveReadout::keys_text(false).find("DOWN/S BRAKES, AND AT A STOP REVERSES"), std::string::npos);
  engine::DriveKeys keys;
  keys.keys[static_cast<size_t>(engine::DriveAction::Throttle)] = {engine::Key::H, engine::Key::Unknown};
  engine::ControlMode::set_keys(keys);
  EXPECT_EQ(DriveReadout::keys_text(false).rfind("H DRIVES", 0), 0u);
  engine::ControlMode::set_keys(engine::DriveKeys{});
  EXPECT_NE(DriveReadout::keys_text(true).find("LEFT TRIGGER"), std::string::npos);
  // A rebound controller names its buttons.
  engine::DrivePad pad;
  pad.controls[static_cast<size_t>(engine::DriveAction::Throttle)] = {engine::PadControl::LB, engine::PadControl::Unknown};
  engine::ControlMode::set_pad(pad);
  EXPECT_EQ(DriveReadout::keys_text(true).rfind("LB DRIVES", 0), 0u) << DriveReadout::keys_text(true);
  EXPECT_NE(DriveReadout::keys_text(true).find("START PAUSES\nLT BRAKES"), std::string::npos);
  engine::ControlMode::set_pad(engine::DrivePad{});
}

// The bay's outline on the HUD: drawn while obstacles stand between the camera and the bay,
// around the bay's projected corners; gone once the line of sight is clear.
TEST_F(GamePlayTest, TheBayOutlineShowsWhileAnObstacleHidesTheBay) {
  start();
  // A bay as the level builder paints it (a floor of the bay's size), on the ground ahead.
  const engine::Transform& eye_at = level_object("Main Camera").transform();
  engine::Vec3 ahead = eye_at.position() + eye_at.forward() * 18.0f;
  ahead.y = 0.0f;
  auto& bay_object = engine_->create_object("Bay");
  bay_object.transform().set_position(ahead);
  auto& floor = engine_->create_object("BayFloor", &bay_object);
  floor.add_component<engine::MeshRenderer>().mesh =
      std::make_shared<engine::Mesh>(engine::MeshShape::Plane, engine::Vec3(3.0f, 0.0f, 5.5f));
  frame();
  auto* outline = level_object("BayOutline").get_component<engine::UiOutline>();
  ASSERT_NE(outline, nullptr);
  EXPECT_TRUE(outline->points.empty()) << "a bay in plain view";

  // A wall between the camera and the bay.
  const engine::Vec3 eye = level_object("Main Camera").transform().position();
  const engine::Vec3 bay = level_object("Bay").transform().position();
  auto& wall = engine_->create_object("TestWall");
  wall.transform().set_position(glm::mix(eye, bay, 0.5f) + engine::Vec3(0.0f, -1.0f, 0.0f));
  wall.transform().look_at(bay);
  wall.add_component<engine::BoxCollider>().size = engine::Vec3(30.0f, 10.0f, 0.5f);
  frame();
  frame();
  ASSERT_EQ(outline->points.size(), 4u);
  // Around the bay's middle as the camera sees it.
  auto* cam = level_object("Main Camera").get_component<engine::Camera>();
  const engine::Transform& view = cam->object().transform();
  const auto middle = BayGuide::project(glm::inverse(view.rotation()) * (bay - view.position()), kCanvas,
                                        cam->fov_degrees);
  ASSERT_TRUE(middle.has_value());
  engine::Vec2 lo(1e9f), hi(-1e9f);
  for (engine::Vec2 p : outline->points) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  EXPECT_LT(lo.x, middle->x);
  EXPECT_GT(hi.x, middle->x);
  EXPECT_LT(lo.y, middle->y);
  EXPECT_GT(hi.y, middle->y);

  wall.destroy();
  frame();
  frame();
  EXPECT_TRUE(outline->points.empty());
}

TEST_F(GamePlayTest, TheKeysShowOnTheFirstThreeLevelsOnly) {
  for (int level : {1, 3, 4}) {
    start(level);
    frame();
    engine::SceneObject* keys = engine_->find("KeyHints");
    EXPECT_EQ(keys != nullptr, level <= DriveReadout::kLastLevelWithKeys) << level;
  }
}

// Binding other keys or controls mid-level (from the pause menu's settings) rewrites the keys
// line at once, as plugging a controller in does.
TEST_F(GamePlayTest, TheKeysLineFollowsBindingsChangedMidLevel) {
  start(1);
  frame();
  auto* line = level_object("KeyHints").get_component<engine::Text>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text.rfind("UP/W DRIVES", 0), 0u) << line->text;

  engine::DriveKeys keys;
  keys.keys[static_cast<size_t>(engine::DriveAction::Throttle)] = {engine::Key::H, engine::Key::Unknown};
  engine::ControlMode::set_keys(keys);
  frame();
  EXPECT_EQ(line->text.rfind("H DRIVES", 0), 0u) << line->text;

  engine::Gamepad plugged;
  plugged.connected = true;
  engine_->input().set_gamepad(plugged);
  frame();
  EXPECT_EQ(line->text.rfind("RIGHT TRIGGER DRIVES", 0), 0u) << line->text;
  engine::DrivePad pad;
  pad.controls[static_cast<size_t>(engine::DriveAction::Throttle)] = {engine::PadControl::LB, engine::PadControl::Unknown};
  engine::ControlMode::set_pad(pad);
  frame();
  EXPECT_EQ(line->text.rfind("LB DRIVES", 0), 0u) << line->text;

  engine::ControlMode::set_pad(engine::DrivePad{});
  engine::ControlMode::set_keys(engine::DriveKeys{});
}

}  // namespace
}  // namespace game::testing
