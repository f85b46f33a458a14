/*
 * Keeps one generator for the whole process, starting from seed 1 until reseeded, which each draw
 * here advances.
 */
#include "engine/Random.h"

namespace engine {

std::mt19937_64& random_generator() {
  static std::mt19937_64 g(1);
  return g;
}

void seed_random(uint64_t seed) { random_generator().seed(seed); }

double random_range(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_generator()); }

}  // namespace engine
