// Writes a PNG of every scene of the build order, and of the gameplay scene with each of
// its panels shown, at a given window size, for comparing layouts by eye:
//   marvane_scene_shots OUT_DIR [WIDTH HEIGHT]
// Files: <scene>.png, GamePlay_<panel>.png. Runs in a hidden window (offscreen without a display),
// in the environment's language (LANG=de_DE marvane_scene_shots ...).
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "audio/ClipSynthesis.h"
#include "content/AssetsDir.h"
#include "content/ContentTemplates.h"
#include "content/StartupScenes.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/text/Messages.h"
#include "game/state/SaveData.h"
#include "physics/PhysicsSystem.h"
#include "render/WindowSystem.h"
#include "services/Language.h"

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
  if (argc != 2 && argc != 4) {
    std::cerr << "usage: marvane_scene_shots OUT_DIR [WIDTH HEIGHT]\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  engine::attach_log_sink([](std::string_view line) { std::cerr << line << "\n"; });
  engine::WindowOptions wo;
  wo.hidden = true;
  if (argc == 4) {
    wo.width = std::atoi(argv[2]);
    wo.height = std::atoi(argv[3]);
  }
  engine::Messages::set_folder(content::locale_dir());
  services::Language::apply(services::Language::resolve(nullptr, std::nullopt));
  engine::Engine e;
  e.set_store(std::shared_ptr<engine::KeyValueStore>(engine::KeyValueStore::in_memory()));
  engine::synthesize_clips(e.clips());
  auto ws = std::make_unique<engine::WindowSystem>(e);
  if (!ws->create(wo)) {
    std::cerr << "marvane_scene_shots: " << ws->error() << "\n";
    return 3;
  }
  ws->set_quality(engine::QualityPreset::Medium);
  auto& window = e.add_system(std::move(ws));
  e.add_system(std::make_unique<engine::PhysicsSystem>(e));
  content::register_content_templates(e);
  e.set_build_order(content::build_order());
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
