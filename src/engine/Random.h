// The one source of random choices, seeded from the command line so runs repeat.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The process's random generator.
std::mt19937_64& random_generator();
// Reseeds it.
void seed_random(uint64_t seed);
// A uniform number in [lo, hi).
double random_range(double lo, double hi);

}  // namespace engine
