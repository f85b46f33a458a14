// The switch from the menu to the gameplay scene: unloading the menu, building the
// gameplay scene with its HUD and panels, and instantiating a level and a car
// (templates cached after the first load, as in a run of the game). The scene is read
// from its file, checked and built on every switch.
#include <benchmark/benchmark.h>

#include "audio/ClipSynthesis.h"
#include "content/ContentTemplates.h"
#include "content/StartupScenes.h"
#include "engine/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "game/state/SaveData.h"
#include "physics/PhysicsSystem.h"

namespace {

void BM_MenuToGamePlay(benchmark::State& state) {
  engine::Engine e;
  e.set_store(std::shared_ptr<engine::KeyValueStore>(engine::KeyValueStore::in_memory()));
  e.add_system(std::make_unique<engine::PhysicsSystem>(e));
  engine::synthesize_clips(e.clips());
  content::register_content_templates(e);
  e.set_build_order(content::build_order());
  game::SaveData::_current_level_selected = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    e.load_scene_now(content::kMenuScene);
    e.frame(1.0f / 60.0f);
    state.ResumeTiming();
    e.load_scene_now(content::kGamePlayScene);
    e.frame(1.0f / 60.0f);  // the first frame: first-frame steps, the world's first step
  }
}
BENCHMARK(BM_MenuToGamePlay)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
