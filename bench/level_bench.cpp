// The level generator: generating one level from its number (the whole retry loop and
// its checks), for levels spread over the range and level 129 (the one that takes four
// layouts), and all 490 generated levels in a row.
#include <benchmark/benchmark.h>

#include "content/LevelGenerator.h"

namespace {

void BM_GenerateLevel(benchmark::State& state) {
  const int number = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto level = content::generate_level(number);
    benchmark::DoNotOptimize(level);
  }
}
BENCHMARK(BM_GenerateLevel)
    ->Arg(11)
    ->Arg(100)
    ->Arg(129)
    ->Arg(250)
    ->Arg(400)
    ->Arg(500)
    ->Unit(benchmark::kMicrosecond);

void BM_GenerateAllLevels(benchmark::State& state) {
  for (auto _ : state)
    for (int n = content::kHandMadeLevels + 1; n <= content::kLevelCount; ++n) {
      auto level = content::generate_level(n);
      benchmark::DoNotOptimize(level);
    }
}
BENCHMARK(BM_GenerateAllLevels)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
