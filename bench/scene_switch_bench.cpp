// The switches between the menu and the gameplay scene: unloading one, building the
// other from its scene file with its templates (cached after the first load, as in a
// run of the game), and its first frame.
#include <benchmark/benchmark.h>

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

// "home": unloading a level and building the menu from its file, with its fifteen garage
// cars from the car templates, its level pages and panels, plus the menu's first frame.
void BM_GamePlayToMenu(benchmark::State& state) {
  engine::Engine e;
  e.set_store(std::shared_ptr<engine::KeyValueStore>(engine::KeyValueStore::in_memory()));
  e.add_system(std::make_unique<engine::PhysicsSystem>(e));
  content::register_content_templates(e);
  e.set_build_order(content::build_order());
  game::SaveData::_current_level_selected = 1;
  for (auto _ : state) {
    state.PauseTiming();
    e.load_scene_now(content::kGamePlayScene);
    e.frame(1.0f / 60.0f);
    state.ResumeTiming();
    e.load_scene_now(content::kMenuScene);
    e.frame(1.0f / 60.0f);
  }
}
BENCHMARK(BM_GamePlayToMenu)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
