// A car driving steadily allocates nothing per frame: every heap allocation (ours
// through operator new, Bullet's through its allocator hooks) is counted while it runs.
#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "vehicle/car_fixture.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* counted(size_t n) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* bullet_alloc(size_t n) { return counted(n); }
void bullet_free(void* p) { std::free(p); }
}  // namespace

// AddressSanitizer keeps its own operator new; counting runs in the plain builds.
#ifndef __SANITIZE_ADDRESS__
#define MARVANE_COUNTS_ALLOCATIONS 1
void* operator new(size_t n) { return counted(n); }
void* operator new[](size_t n) { return counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
#endif

namespace engine::testing {
namespace {

class CarSteadyStepTest : public CarFixture {
 protected:
  CarSteadyStepTest() { btAlignedAllocSetCustom(bullet_alloc, bullet_free); }
  ~CarSteadyStepTest() override { btAlignedAllocSetCustom(nullptr, nullptr); }
  void SetUp() override {
#ifndef MARVANE_COUNTS_ALLOCATIONS
    GTEST_SKIP() << "allocations are counted in builds without AddressSanitizer";
#endif
  }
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
  g_allocations = 0;
  g_counting = true;
  for (int i = 0; i < 200; ++i) {
    circle();
    steps(1);
  }
  g_counting = false;
  EXPECT_GT(speed(), 6.0f);
  EXPECT_EQ(g_allocations.load(), 0);
}

}  // namespace
}  // namespace engine::testing
