// An engine frame with 1,000 objects, 2,000 components, 500 pending timed
// invocations and 500 routines: CPU time per frame and heap allocations per frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/Engine.h"

namespace {

// A program-wide count, raised by the replaced operator new at the end and sampled around the
// timed loop in BM_EngineFrame. Between the samples the engine carries two loads: Spinner writes a
// transform on every update, and Ticker wakes through named invocations and a coroutine. The count
// is atomic because new can be called from any thread.
std::atomic<long long> g_allocations{0};

class Spinner : public engine::Component {
 public:
  float angle = 0.0f;
  void on_update() override {
    angle += engine().time().delta() * 90.0f;
    transform().set_local_rotation(engine::angle_axis_degrees(angle, engine::kWorldUp));
  }
};

class Ticker : public engine::Component {
 public:
  int ticks = 0;
  float period = 0.5f;
  void Tick() {
    ++ticks;
    invoke("Tick", period);  // keeps one invocation pending at all times
  }
  // An endless coroutine with two suspensions per round: at a period of 0.2 s it waits 0.1 s,
  // ticks, then yields until the next frame.
  engine::Routine pulse() {
    for (;;) {
      co_await engine::wait_seconds(period * 0.5f);
      ++ticks;
      co_await engine::next_frame();
    }
  }
  const engine::MethodTable* methods() const override {
    static const engine::MethodTable t("Ticker", {engine::MethodTable::method("Tick", &Ticker::Tick)});
    return &t;
  }
};

void build_world(engine::Engine& e) {
  for (int i = 0; i < 1000; ++i) {
    auto& o = e.create_object("o" + std::to_string(i));
    o.add_component<Spinner>();
    auto& t = o.add_component<Ticker>();
    // Staggered periods keep the ticks from bunching in one frame: object 0 gets 0.2 s, object 499
    // gets 0.699 s. The invoke below reads the value, so it is set first.
    t.period = 0.2f + 0.001f * static_cast<float>(i);
    if (i < 500) t.invoke("Tick", t.period);
  }
}

void BM_EngineFrame(benchmark::State& state) {
  engine::Engine e;
  e.set_build_order({{"Bench", [](engine::Engine& en) {
                        build_world(en);
                        // Routines start once the objects exist.
                        int n = 0;
                        en.for_each_root([&](engine::SceneObject& o) {
                          if (n++ < 500) {
                            auto* t = o.get_component<Ticker>();
                            t->start_routine(t->pulse());
                          }
                        });
                      }}});
  e.load_scene_now(0);
  for (int i = 0; i < 120; ++i) e.frame(1.0f / 60.0f);  // warm up: first-frame steps, vector growth
  long long before = g_allocations.load();
  for (auto _ : state) e.frame(1.0f / 60.0f);
  // Sampled before the counters are filled, since their map entries allocate too. 300 calls of new
  // over 100 iterations would report 3.
  long long allocs = g_allocations.load() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
  state.counters["pending_invocations"] = static_cast<double>(e.invocations().size());
  state.counters["routines"] = static_cast<double>(e.routines().size());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// Counts every heap allocation of the program (the replaced operators pair malloc with free).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like exhaustion here, so a zero-size request asks
  // for one byte.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
