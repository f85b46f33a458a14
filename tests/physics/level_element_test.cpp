// Level elements: each kind's collider matches its drawn surface, and the flags
// (trigger, visible, static) give the objects content code expects.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Log.h"
#include "engine/graphics/MeshRenderer.h"
#include "physics/LevelElement.h"
#include "physics/PhysicsFixture.h"

namespace engine::testing {
namespace {

// Checks that build_level_element gives each kind of element a collider that fits its mesh, and
// that the element's flags lead to the right components. The surface cases drop a small ball and
// compare the height of its first contact with the expected one. The cone is checked directly on
// its hull points, without simulating. The remaining tests cover trigger, invisible, loose and
// invalid elements, finding the built objects by name.
struct SurfaceCase {
  const char* name;
  LevelElementKind kind;
  Vec3 size;
  Vec3 position;
  Vec2 drop;        // x, z above which a small ball is dropped
  float surface_y;  // expected height of the first contact point
};

class LevelElementSurfaceTest : public PhysicsFixture, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(LevelElementSurfaceTest, ABallDroppedOnTheElementFirstTouchesItsDrawnSurface) {
  const SurfaceCase& k = GetParam();
  SceneObject* ball = nullptr;
  load([&](Engine& e) {
    LevelElement el;
    el.kind = k.kind;
    el.name = "Element";
    el.size = k.size;
    el.position = k.position;
    build_level_element(e, el);
    ball = &e.create_object("Ball");
    // The second component of drop is the z coordinate. The ball's underside starts 0.25 m above
    // the surface, its radius being 0.05, so one second leaves ample time to land.
    ball->transform().set_position(Vec3(k.drop.x, k.surface_y + 0.3f, k.drop.y));
    ball->add_component<RigidBody>().mass = 0.2f;
    ball->add_component<SphereCollider>().radius = 0.05f;
    ball->add_component<ContactRecorder>();
  });
  seconds(1.0f);
  // Only the first entry matters, so later bouncing or rolling cannot affect the result.
  const auto* hit = ball->get_component<ContactRecorder>()->first("collision_enter");
  ASSERT_TRUE(hit);
  ASSERT_FALSE(hit->contact.points.empty());
  EXPECT_NEAR(hit->contact.points[0].point.y, k.surface_y, 0.012f);
}

// For the box, cylinder and bump the expected height is position.y plus half of size.y, for
// example 0.4 + 0.4 = 0.8 for the cylinder. The plane has no thickness, so its height is
// position.y itself.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LevelElementSurfaceTest,
    ::testing::Values(
        SurfaceCase{"box", LevelElementKind::Box, {2, 1, 2}, {0, 0.5f, 0}, {0.5f, 0.5f}, 1.0f},
        SurfaceCase{"cylinder", LevelElementKind::Cylinder, {1, 0.8f, 1}, {0, 0.4f, 0}, {0.2f, 0.0f}, 0.8f},
        SurfaceCase{"plane", LevelElementKind::Plane, {10, 0, 10}, {0, 0, 0}, {1.0f, -2.0f}, 0.0f},
        // Rises 0.5 m over 4 m: halfway along, the surface is 0.25 m up (the ball touches a hair uphill).
        SurfaceCase{"ramp", LevelElementKind::Ramp, {2, 0.5f, 4}, {0, 0.25f, 0}, {0.0f, 0.0f}, 0.25f},
        SurfaceCase{"bump", LevelElementKind::Bump, {4, 0.1f, 0.4f}, {0, 0.05f, 0}, {0.0f, 0.0f}, 0.1f}),
    [](const auto& info) { return std::string(info.param.name); });

// This uses a bare engine with no physics system, since only the built components are read.
TEST(LevelElementBuild, TheConeColliderIsTheHullOfTheDrawnCone) {
  Engine engine;
  engine.set_build_order({SceneDefinition{"T", [](Engine& e) {
                                            LevelElement el;
                                            el.kind = LevelElementKind::Cone;
                                            // The depth is left at zero on purpose: a cone takes
                                            // it from the width, so the mesh size below must come
                                            // out as 0.4 in z.
                                            el.size = Vec3(0.4f, 0.7f, 0.0f);
                                            el.cone_top = 0.1f;
                                            build_level_element(e, el);
                                          }}});
  engine.load_scene_now(0);
  // No name was set above, so the object is found under the element's default name.
  SceneObject* cone = engine.find("Element");
  ASSERT_TRUE(cone);
  auto* mesh = cone->get_component<MeshRenderer>();
  auto* hull = cone->get_component<ConvexHullCollider>();
  ASSERT_TRUE(mesh && hull);
  EXPECT_EQ(mesh->mesh->shape(), MeshShape::Cone);
  EXPECT_EQ(mesh->mesh->size(), Vec3(0.4f, 0.7f, 0.4f));
  EXPECT_FLOAT_EQ(mesh->mesh->param(), 0.1f);
  // The radii start at zero and grow, while low and high start outside the expected range of -0.35
  // to 0.35, so the first point replaces both.
  float base = 0.0f, top = 0.0f, low = 1.0f, high = -1.0f;
  for (Vec3 p : hull->points) {
    const float r = std::sqrt(p.x * p.x + p.z * p.z);
    (p.y < 0.0f ? base : top) = std::max(p.y < 0.0f ? base : top, r);
    low = std::min(low, p.y);
    high = std::max(high, p.y);
  }
  // The base radius is half the width, 0.4 / 2 = 0.2, and cone_top scales it for the top: 0.2 *
  // 0.1 = 0.02. The height of 0.7 is centred on the origin.
  EXPECT_NEAR(base, 0.2f, 1e-5f);
  EXPECT_NEAR(top, 0.02f, 1e-5f);
  EXPECT_NEAR(low, -0.35f, 1e-6f);
  EXPECT_NEAR(high, 0.35f, 1e-6f);
}

using LevelElementFlagsTest = PhysicsFixture;

TEST_F(LevelElementFlagsTest, FlagsGiveTriggersInvisibleWallsAndLooseCratesWithSharedMeshes) {
  load([&](Engine& e) {
    LevelElement spot;
    spot.name = "Spot";
    spot.tag = "ParkingSpot";
    spot.trigger = true;
    spot.visible = false;
    build_level_element(e, spot);
    LevelElement crate;
    crate.name = "Crate";
    crate.is_static = false;
    crate.position = Vec3(5.0f, 3.0f, 0.0f);
    build_level_element(e, crate);
    LevelElement cone;
    cone.kind = LevelElementKind::Cone;
    cone.name = "ConeA";
    build_level_element(e, cone);
    // Reusing the same element keeps the shape and size identical, which the shared mesh check
    // below relies on.
    cone.name = "ConeB";
    cone.position.x = 2.0f;
    build_level_element(e, cone);
  });
  SceneObject* spot = engine_.find("Spot");
  EXPECT_EQ(spot->tag(), "ParkingSpot");
  EXPECT_FALSE(spot->get_component<MeshRenderer>());
  EXPECT_TRUE(spot->get_component<BoxCollider>()->is_trigger);
  EXPECT_EQ(physics_->trigger_count(), 1);
  // Only the crate gets a body, because the other elements keep the static default.
  EXPECT_EQ(physics_->body_count(), 1);
  EXPECT_EQ(engine_.find("ConeA")->get_component<MeshRenderer>()->mesh,
            engine_.find("ConeB")->get_component<MeshRenderer>()->mesh);
  seconds(0.5f);
  // Nothing lies beneath the crate, so it falls freely from y=3; half a second at normal gravity
  // takes it down by roughly 1.2 m.
  EXPECT_LT(engine_.find("Crate")->transform().position().y, 2.0f);
}

TEST_F(LevelElementFlagsTest, AnInvalidElementIsLoggedAndBuiltEmpty) {
  // The capture has to exist before load, as the message is logged while the scene is being built.
  LogCapture logs;
  load([&](Engine& e) {
    LevelElement bad;
    bad.name = "Bad";
    bad.size.x = -1.0f;
    build_level_element(e, bad);
  });
  EXPECT_TRUE(logs.contains("level element \"Bad\" not built: LevelElement.size.x must be > 0, got -1"));
  // The object itself is still created under its name, so the lookup succeeds, but it has no
  // components.
  EXPECT_TRUE(engine_.find("Bad")->components().empty());
}

}  // namespace
}  // namespace engine::testing
