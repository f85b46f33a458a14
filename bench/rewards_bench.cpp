// The menu's rewards: painting each promotion and prize picture (done when it is first drawn)
// and all built-in pictures together, building the whole menu scene with the
// free-coins panel, the promotions and the calendar (its eight day cards a pooled list of the
// file, bound on the first frame), and one menu frame while the calendar counts down to the
// next day.
#include <benchmark/benchmark.h>

#include "audio/ClipSynthesis.h"
#include "content/ContentTemplates.h"
#include "content/StartupScenes.h"
#include "engine/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "game/daily/DailyRewards.h"
#include "game/daily/DailyRewardsInterface.h"
#include "physics/PhysicsSystem.h"
#include "render/BuiltinArt.h"
#include "render/PromotionArt.h"
#include "services/DateText.h"

namespace {

void BM_PaintPromotionPicture(benchmark::State& state) {
  auto painter = engine::promotion_painters().at(static_cast<size_t>(state.range(0))).second;
  for (auto _ : state) benchmark::DoNotOptimize(painter());
}
BENCHMARK(BM_PaintPromotionPicture)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Every built-in picture at its usual size, each on its own thread, as the font atlas paints its own.
void BM_PaintBuiltinArt(benchmark::State& state) {
  std::vector<std::string> names;
  for (const engine::BuiltinArt& art : engine::builtin_art()) names.push_back(art.name);
  for (auto _ : state) benchmark::DoNotOptimize(engine::paint_builtin_art(names, 0));
}
BENCHMARK(BM_PaintBuiltinArt)->Unit(benchmark::kMillisecond)->UseRealTime();

// An engine with the game's build order; the calendar claimed an hour ago, so it counts down.
struct MenuEngine {
  MenuEngine() {
    e.set_store(std::shared_ptr<engine::KeyValueStore>(engine::KeyValueStore::in_memory()));
    engine::synthesize_clips(e.clips());  // the menu's file names its click sound
    e.add_system(std::make_unique<engine::PhysicsSystem>(e));
    content::register_content_templates(e);
    e.set_build_order(content::build_order());
    e.store()->set_int(game::DailyRewards::kLastRewardKey, 1);
    e.store()->set_string(game::DailyRewards::kLastRewardTimeKey,
                          services::to_round_trip(std::chrono::system_clock::now() - std::chrono::hours(1)));
  }
  engine::Engine e;
};

void BM_MenuSceneBuild(benchmark::State& state) {
  MenuEngine m;
  for (auto _ : state) {
    m.e.load_scene_now(content::kMenuScene);
    m.e.frame(1.0f / 60.0f);  // the first frame binds the day cards
  }
  if (!game::DailyRewardsInterface::instance) state.SkipWithError("the menu scene has no calendar");
}
BENCHMARK(BM_MenuSceneBuild)->Unit(benchmark::kMillisecond);

void BM_MenuFrameWithCountdown(benchmark::State& state) {
  MenuEngine m;
  m.e.load_scene_now(content::kMenuScene);
  m.e.frame(1.0f / 60.0f);
  for (auto _ : state) m.e.frame(1.0f / 60.0f);
}
BENCHMARK(BM_MenuFrameWithCountdown)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
