// Counts every heap allocation of a test program: ours through a replaced operator
// new, Bullet's through its allocator hooks. It replaces the global operators, so
// include it in exactly one source file of a test program.
//
// AddressSanitizer keeps its own operator new; counting runs in the plain builds, and
// kCountsAllocations tells a test whether to skip.
#pragma once

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace testing_support {

inline std::atomic<bool> g_counting{false};
inline std::atomic<long> g_allocations{0};

inline void* counted_alloc(std::size_t n) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
inline void* bullet_alloc(std::size_t n) { return counted_alloc(n); }
inline void bullet_free(void* p) { std::free(p); }

#ifdef __SANITIZE_ADDRESS__
inline constexpr bool kCountsAllocations = false;
#else
inline constexpr bool kCountsAllocations = true;
#endif

// Routes Bullet's allocations through the counter while it lives.
struct BulletAllocationHook {
  BulletAllocationHook() { btAlignedAllocSetCustom(bullet_alloc, bullet_free); }
  ~BulletAllocationHook() { btAlignedAllocSetCustom(nullptr, nullptr); }
};

// The number of heap allocations made while `fn` runs.
template <class F>
long allocations_during(F&& fn) {
  g_allocations = 0;
  g_counting = true;
  fn();
  g_counting = false;
  return g_allocations.load();
}

}  // namespace testing_support

#ifndef __SANITIZE_ADDRESS__
void* operator new(std::size_t n) { return testing_support::counted_alloc(n); }
void* operator new[](std::size_t n) { return testing_support::counted_alloc(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif
