// Writes a PNG of every scene of the build order, and of the gameplay scene with each of
// its panels shown, at a given window size, for comparing layouts by eye:
//   marvane_scene_shots OUT_DIR [WIDTH HEIGHT]
// Files: <scene>.png, GamePlay_<panel>.png. Runs in a hidden window (offscreen without a display).
#include <iostream>
#include <string>

#include "ShotEngine.h"
#include "game/state/SaveData.h"

namespace {

// Panels of the gameplay scene, each shown alone over the HUD.
const char* const kPanels[] = {"_level_pause_panel", "_level_complete_panel", "_level_fail_panel", "rateUsPanel",
                               "RewadPanel",         "_loading_panel"};

void run(engine::Engine& e, int frames) {
  for (int i = 0; i < frames; ++i) e.frame(1.0f / 60.0f);
}

engine::SceneObject* find_any(engine::Engine& e, const std::string& name) {
  for (const auto& root : e.active_scene()->roots()) {
    if (root->name() == name) return root.get();
    if (auto* o = root->find_descendant(name)) return o;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const auto args = tools::shot_args(argc, argv, "marvane_scene_shots");
  if (!args) return 2;
  const std::filesystem::path& out = args->out;
  engine::Engine e;
  engine::WindowSystem* shots = tools::open_shot_engine(e, args->window, "marvane_scene_shots");
  if (!shots) return 3;
  auto& window = *shots;
  game::SaveData::_current_level_selected = 1;

  auto shot = [&](const std::string& name) {
    const auto path = (out / (name + ".png")).string();
    if (!window.save_screenshot(path)) std::cerr << "marvane_scene_shots: cannot write " << path << "\n";
  };
  for (int i = 0; i < e.scene_count(); ++i) {
    e.load_scene_now(i);
    // Long enough for pop-in animations to settle, short of the start-up scenes' waits.
    run(e, 30);
    shot(e.active_scene()->name());
  }
  for (const char* panel : kPanels) {
    auto* o = find_any(e, panel);
    if (!o) {
      std::cerr << "marvane_scene_shots: no panel " << panel << "\n";
      continue;
    }
    o->set_active(true);
    run(e, 30);
    shot(std::string("GamePlay_") + panel);
    o->set_active(false);
  }
  return 0;
}
