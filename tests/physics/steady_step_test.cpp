// A physics step in which nothing joins, leaves or changes touch allocates nothing:
// every heap allocation (ours through operator new, Bullet's through its allocator
// hooks) is counted while steps run.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "physics/PhysicsFixture.h"
#include "support/AllocationCounter.h"

namespace engine::testing {
namespace {

class SteadyStepTest : public PhysicsFixture {
 protected:
  void SetUp() override {
    if (!testing_support::kCountsAllocations)
      GTEST_SKIP() << "allocations are counted in builds without AddressSanitizer";
  }
  testing_support::BulletAllocationHook bullet_hook_;
};

TEST_F(SteadyStepTest, RestingBodiesSteadyTriggersAndACoastingBodyAllocateNothing) {
  load([&](Engine& e) {
    ground();
    body_box("Resting", Vec3(0.0f, 0.5f, 0.0f), Vec3(1.0f)).add_component<ContactRecorder>();
    static_box("Zone", Vec3(5.0f, 1.0f, 0.0f), Vec3(4.0f, 2.0f, 4.0f), true);
    SceneObject& parked = body_box("Parked", Vec3(5.0f, 0.5f, 0.0f), Vec3(1.0f));
    parked.get_component<RigidBody>()->set_kinematic(true);
    SceneObject& coasting = body_box("Coasting", Vec3(-20.0f, 20.0f, 0.0f), Vec3(1.0f));
    auto* rb = coasting.get_component<RigidBody>();
    rb->use_gravity = false;
    rb->set_velocity(Vec3(0.0f, 0.0f, 1.0f));
    SceneObject& child = e.create_object("Spinner");
    child.transform().set_position(Vec3(-10.0f, 20.0f, 0.0f));
    auto& spin = child.add_component<RigidBody>();
    spin.use_gravity = false;
    spin.angular_damping = 0.0f;
    spin.set_angular_velocity(Vec3(0.0f, 2.0f, 0.0f));
    e.create_object("Arm", &child).add_component<BoxCollider>().size = Vec3(2.0f, 0.2f, 0.2f);
  });
  seconds(6.0f);  // past the resting body falling asleep and the broadphase settling
  ASSERT_EQ(engine_.find("Resting")->get_component<ContactRecorder>()->count("collision_enter"), 1);
  EXPECT_EQ(testing_support::allocations_during([&] {
              for (int i = 0; i < 200; ++i) physics_->physics_step(kStep);
            }),
            0);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// The world keeps a few hundred contacts ready; a crowd past that still rests as it should, and
// the overflow to the heap is logged once.
TEST_F(PhysicsFixture, MoreContactsThanThePoolsHoldStillRestAndAreLoggedOnce) {
  struct Case {
    int boxes;
    int lines;
  } cases[] = {{100, 0}, {300, 1}};
  for (const Case& c : cases) {
    LogCapture log;
    load([&](Engine&) {
      ground();
      for (int i = 0; i < c.boxes; ++i)
        body_box("Box" + std::to_string(i), Vec3(float(i % 20) * 2.0f, 0.5f, float(i / 20) * 2.0f), Vec3(1.0f));
    });
    seconds(1.0f);
    EXPECT_EQ(log.count("physics: more than 256 contacts at once; the rest come from the heap"), c.lines) << c.boxes;
    const SceneObject* last = engine_.find("Box" + std::to_string(c.boxes - 1));
    ASSERT_NE(last, nullptr);
    EXPECT_NEAR(last->transform().position().y, 0.5f, 0.02f) << c.boxes;
  }
}

}  // namespace
}  // namespace engine::testing
