// Definition checks used by content loading: every out-of-range field is rejected with
// a message naming it, and invalid colliders stay out of the world.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Log.h"
#include "physics/LevelElement.h"
#include "physics/PhysicsFixture.h"

namespace engine::testing {
namespace {

// Every ordering comparison with NaN is false, so a check written as "size <= 0" would let it
// through. The NaN cases below make sure the checks are phrased to reject it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One collider and the verdict expected for it. The case holds a factory because test parameters
// are copied and a unique_ptr cannot be; each test therefore builds a fresh collider.
struct ColliderCase {
  const char* name;
  std::function<std::unique_ptr<Collider>()> make;
  const char* fault;  // null: valid
};

std::vector<ColliderCase> collider_cases() {
  // Returns a factory. The size is captured by value because the parameter is gone by the time the
  // factory runs.
  auto box = [](Vec3 s) {
    return [s] {
      auto c = std::make_unique<BoxCollider>();
      c->size = s;
      // Naming the base type here makes the lambda return unique_ptr<Collider>, as
      // ColliderCase::make expects.
      return std::unique_ptr<Collider>(std::move(c));
    };
  };
  // Takes any list of points, despite its name: the cases also pass three points and four that lie
  // on one plane.
  auto tetra = [](std::vector<Vec3> pts) {
    return [pts] {
      auto c = std::make_unique<ConvexHullCollider>();
      c->points = pts;
      return std::unique_ptr<Collider>(std::move(c));
    };
  };
  // Each faulty case spoils one thing and leaves the rest at valid or default values, so the
  // message can only be about that field. The NaN size case expects no "got" part, since the
  // printed form of NaN differs between platforms.
  return {
      {"box_ok", box(Vec3(1, 2, 3)), nullptr},
      {"box_zero_x", box(Vec3(0, 1, 1)), "BoxCollider.size.x must be > 0, got 0"},
      {"box_negative_z", box(Vec3(1, 1, -2)), "BoxCollider.size.z must be > 0, got -2"},
      {"box_nan_y", box(Vec3(1, kNaN, 1)), "BoxCollider.size.y must be > 0"},
      {"sphere_zero", [] {
         auto c = std::make_unique<SphereCollider>();
         c->radius = 0.0f;
         return std::unique_ptr<Collider>(std::move(c));
       }, "SphereCollider.radius must be > 0, got 0"},
      {"capsule_short", [] {
         auto c = std::make_unique<CapsuleCollider>();
         c->radius = 0.5f;
         // Both values are positive, so only the rule linking them can fail: the height would have
         // to be at least 2 * 0.5 = 1.0.
         c->height = 0.6f;
         return std::unique_ptr<Collider>(std::move(c));
       }, "CapsuleCollider.height must be at least twice the radius"},
      {"cylinder_flat", [] {
         auto c = std::make_unique<CylinderCollider>();
         c->size = Vec3(1.0f, 0.0f, 1.0f);
         return std::unique_ptr<Collider>(std::move(c));
       }, "CylinderCollider.size.y must be > 0, got 0"},
      {"hull_ok", tetra({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), nullptr},
      {"hull_three_points", tetra({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), "ConvexHullCollider.points needs at least 4"},
      {"hull_flat", tetra({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}), "ConvexHullCollider.points all lie on one plane"},
      {"hull_nan", tetra({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, kNaN, 1}}), "ConvexHullCollider.points[3] must be finite"},
      {"negative_friction", [] {
         auto c = std::make_unique<BoxCollider>();
         // The size keeps its default, which must itself be valid, or the message would name the
         // size instead.
         c->friction = -0.1f;
         return std::unique_ptr<Collider>(std::move(c));
       }, "BoxCollider.friction must be >= 0"},
      {"bouncy", [] {
         auto c = std::make_unique<SphereCollider>();
         c->restitution = 1.5f;
         return std::unique_ptr<Collider>(std::move(c));
       }, "SphereCollider.restitution must be within 0..1"},
      {"centre_nan", [] {
         auto c = std::make_unique<BoxCollider>();
         c->center = Vec3(kNaN);
         return std::unique_ptr<Collider>(std::move(c));
       }, "BoxCollider.center must be finite"},
  };
}

class ColliderValidationTest : public ::testing::TestWithParam<ColliderCase> {};

// The expected text is searched for within the message, so the message may carry more words around
// it.
TEST_P(ColliderValidationTest, NamesTheFaultyField) {
  auto c = GetParam().make();
  std::string why;
  const bool ok = validate_collider(*c, why);
  if (!GetParam().fault) {
    EXPECT_TRUE(ok) << why;
  } else {
    EXPECT_FALSE(ok);
    EXPECT_NE(why.find(GetParam().fault), std::string::npos) << why;
  }
}

// The case name becomes part of the test name, which is why the names are unique and use just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Fields, ColliderValidationTest, ::testing::ValuesIn(collider_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RigidBodyValidation, RejectsMassAndDampingOutOfRange) {
  const struct {
    float mass, linear, angular;
    const char* fault;
  } cases[] = {
      {10.0f, 0.1f, 0.05f, nullptr},
      {0.0f, 0.0f, 0.0f, "RigidBody.mass must be > 0, got 0"},
      {kNaN, 0.0f, 0.0f, "RigidBody.mass must be > 0"},
      {1.0f, -0.5f, 0.0f, "RigidBody.linear_damping must be within 0..1, got -0.5"},
      {1.0f, 0.0f, 2.0f, "RigidBody.angular_damping must be within 0..1, got 2"},
  };
  // The cases share one test, so expectations that do not abort are used and a failing row does
  // not hide those after it.
  for (const auto& c : cases) {
    RigidBody rb;
    rb.mass = c.mass;
    rb.linear_damping = c.linear;
    rb.angular_damping = c.angular;
    std::string why;
    // Compares the verdict with whether a fault is expected, so wrongly accepting and wrongly
    // rejecting both fail.
    EXPECT_EQ(validate_rigid_body(rb, why), c.fault == nullptr) << why;
    if (c.fault) {
      EXPECT_NE(why.find(c.fault), std::string::npos) << why;
    }
  }
}

using InvalidColliderTest = PhysicsFixture;

// Here the same check is reached through scene loading: a bad collider is dropped and logged while
// the rest of the scene still loads.
TEST_F(InvalidColliderTest, StaysOutOfTheWorldWithALogLineNamingObjectAndField) {
  LogCapture logs;
  load([&](Engine&) {
    ground();
    static_box("Broken", Vec3(0.0f, 1.0f, 0.0f), Vec3(1.0f, -1.0f, 1.0f));
  });
  // Only the ground is counted; the broken box never became a static.
  EXPECT_EQ(physics_->static_count(), 1);
  EXPECT_TRUE(logs.contains("collider on \"Broken\" left out of the physics world: BoxCollider.size.y must be > 0"));
}

// A case is a change applied to a default LevelElement. The "defaults" case, which changes
// nothing, proves that the starting point is valid, so any fault comes from the edit.
struct ElementCase {
  const char* name;
  std::function<void(LevelElement&)> edit;
  const char* fault;
};

class LevelElementValidationTest : public ::testing::TestWithParam<ElementCase> {};

TEST_P(LevelElementValidationTest, NamesTheFaultyField) {
  LevelElement e;
  GetParam().edit(e);
  // An empty result means valid; otherwise it holds the message.
  auto fault = validate(e);
  if (!GetParam().fault) {
    EXPECT_FALSE(fault) << *fault;
  } else {
    // Must abort on failure, because the next line dereferences the result.
    ASSERT_TRUE(fault);
    EXPECT_NE(fault->find(GetParam().fault), std::string::npos) << *fault;
  }
}

// Some cases need more than one edit, because the rule depends on another field: a zero height is
// fine once the kind is Plane, and the mass case first makes the element dynamic.
INSTANTIATE_TEST_SUITE_P(
    Fields, LevelElementValidationTest,
    ::testing::Values(
        ElementCase{"defaults", [](LevelElement&) {}, nullptr},
        ElementCase{"plane_needs_no_height", [](LevelElement& e) { e.kind = LevelElementKind::Plane; e.size.y = 0; }, nullptr},
        ElementCase{"empty_name", [](LevelElement& e) { e.name.clear(); }, "LevelElement.name must not be empty"},
        ElementCase{"zero_width", [](LevelElement& e) { e.size.x = 0; }, "LevelElement.size.x must be > 0, got 0"},
        ElementCase{"nan_height", [](LevelElement& e) { e.size.y = kNaN; }, "LevelElement.size.y must be > 0"},
        ElementCase{"negative_depth", [](LevelElement& e) { e.size.z = -1; }, "LevelElement.size.z must be > 0, got -1"},
        ElementCase{"position_nan", [](LevelElement& e) { e.position.x = kNaN; }, "LevelElement.position must be finite"},
        ElementCase{"colour_over", [](LevelElement& e) { e.colour.y = 2; }, "LevelElement.colour must be within 0..1"},
        ElementCase{"dynamic_massless", [](LevelElement& e) { e.is_static = false; e.mass = 0; }, "LevelElement.mass must be > 0"},
        ElementCase{"cone_top_whole", [](LevelElement& e) { e.kind = LevelElementKind::Cone; e.cone_top = 1; }, "LevelElement.cone_top"},
        ElementCase{"bump_too_tall", [](LevelElement& e) {
                      e.kind = LevelElementKind::Bump;
                      // Half the depth of 0.4 is 0.2, so a height of 0.3 is too tall although each
                      // size is positive.
                      e.size = Vec3(4, 0.3f, 0.4f);
                    }, "LevelElement.size.y of a bump must be at most half its depth"}),
    [](const auto& info) { return std::string(info.param.name); });

// Names are matched by exact case, so "Cone" fails where "cone" works, and an unknown name gives
// an empty result instead of a default kind.
TEST(LevelElementKinds, AreNamedAsContentFilesWriteThem) {
  EXPECT_EQ(level_element_kind_from_name("cone"), LevelElementKind::Cone);
  EXPECT_EQ(level_element_kind_from_name("ramp"), LevelElementKind::Ramp);
  EXPECT_EQ(level_element_kind_from_name("bump"), LevelElementKind::Bump);
  EXPECT_FALSE(level_element_kind_from_name("Cone"));
  EXPECT_FALSE(level_element_kind_from_name("pyramid"));
}

}  // namespace
}  // namespace engine::testing
