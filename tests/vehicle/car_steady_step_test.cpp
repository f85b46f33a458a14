// A car driving steadily allocates nothing per frame: every heap allocation (ours
// through operator new, Bullet's through its allocator hooks) is counted while it runs.
#include <gtest/gtest.h>

#include "vehicle/car_fixture.h"
#include "support/AllocationCounter.h"

namespace engine::testing {
namespace {

class CarSteadyStepTest : public CarFixture {
 protected:
  void SetUp() override {
    if (!testing_support::kCountsAllocations)
      GTEST_SKIP() << "allocations are counted in builds without AddressSanitizer";
  }
  testing_support::BulletAllocationHook bullet_hook_;
};

TEST_F(CarSteadyStepTest, ACarCirclingThroughWholeFramesAllocatesNothing) {
  load_car({}, [](Engine& e) {
    LevelElement wall;
    wall.name = "Wall";
    wall.position = Vec3(30.0f, 1.0f, 0.0f);
    wall.size = Vec3(1.0f, 2.0f, 10.0f);
    build_level_element(e, wall);
  });
  auto circle = [&] { drive(speed() < 8.0f ? 0.4f : 0.0f, 0.0f, 1.0f); };
  for (int i = 0; i < 300; ++i) {
    circle();
    steps(1);
  }
  long allocations = testing_support::allocations_during([&] {
    for (int i = 0; i < 200; ++i) {
      circle();
      steps(1);
    }
  });
  EXPECT_GT(speed(), 6.0f);
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace engine::testing
