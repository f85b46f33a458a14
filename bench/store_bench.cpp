// Cost of a saving setter: one set_int plus a durable save() on a real prefs
// file, which is what every SaveData setter does. Reports the median and the
// 99th percentile of single operations as counters (microseconds).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

double percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0.0;
  size_t at = static_cast<size_t>(p * static_cast<double>(samples.size() - 1));
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(at), samples.end());
  return samples[at];
}

void BM_SavingSetter(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "marvane-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  const fs::path dir = pattern;
  {
    auto store = engine::KeyValueStore::open(dir / "prefs.sqlite3");
    if (!store->is_persistent()) {
      state.SkipWithError("store is memory-only");
      return;
    }
    // A store the size of a real save: a few dozen progress keys.
    for (int i = 0; i < 40; ++i) store->set_int("vehicle" + std::to_string(i), i % 2);
    store->save();

    std::vector<double> micros;
    micros.reserve(4096);
    int coins = 200;
    for (auto _ : state) {
      auto start = std::chrono::steady_clock::now();
      store->set_int("coins", ++coins);
      bool ok = store->save();
      auto end = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(ok);
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["median_us"] = percentile(micros, 0.5);
    state.counters["p99_us"] = percentile(micros, 0.99);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

BENCHMARK(BM_SavingSetter)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(false);

// A save that finds the file locked by another connection (a write transaction held open):
// the frame it happens in waits this long before the store gives up and pauses saving.
void BM_SaveOnALockedFile(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "marvane-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  const fs::path dir = pattern;
  const fs::path file = dir / "prefs.sqlite3";
  engine::KeyValueStore::open(file)->set_int("coins", 200);
  sqlite3* holder = nullptr;
  sqlite3_open(file.c_str(), &holder);
  sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
  std::vector<double> micros;
  int coins = 200;
  for (auto _ : state) {
    // Each save is a store's first meeting with the lock (later ones skip the file until the pause ends).
    state.PauseTiming();
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    auto store = engine::KeyValueStore::open(file);
    sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    store->set_int("coins", ++coins);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    bool ok = store->save();
    auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ok);
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    state.PauseTiming();
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    store.reset();  // its last save at close reaches the file
    sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    state.ResumeTiming();
  }
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  state.counters["median_us"] = percentile(micros, 0.5);
  state.counters["p99_us"] = percentile(micros, 0.99);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

BENCHMARK(BM_SaveOnALockedFile)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
