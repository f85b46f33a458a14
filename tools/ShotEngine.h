// What the picture tools share: "OUT_DIR [WIDTH HEIGHT]" from the command line, and an engine
// with a hidden window (offscreen without a display), physics, the game's clips, content and scenes,
// speaking the environment's language (LANG=de_DE marvane_scene_shots ...).
#pragma once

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
#include "physics/PhysicsSystem.h"
#include "render/WindowSystem.h"
#include "services/Language.h"

namespace tools {

struct ShotArgs {
  std::filesystem::path out;
  engine::WindowOptions window;
};

// The output folder (made) and window size, or nullopt after printing the usage.
inline std::optional<ShotArgs> shot_args(int argc, char** argv, const char* program) {
  if (argc != 2 && argc != 4) {
    std::cerr << "usage: " << program << " OUT_DIR [WIDTH HEIGHT]\n";
    return std::nullopt;
  }
  ShotArgs a;
  a.out = argv[1];
  std::filesystem::create_directories(a.out);
  a.window.hidden = true;
  if (argc == 4) {
    a.window.width = std::atoi(argv[2]);
    a.window.height = std::atoi(argv[3]);
  }
  return a;
}

// Sets `e` up to draw the game's scenes in a hidden window; null (the fault printed) without one.
inline engine::WindowSystem* open_shot_engine(engine::Engine& e, const engine::WindowOptions& wo, const char* program) {
  engine::attach_log_sink([](std::string_view line) { std::cerr << line << "\n"; });
  engine::Messages::set_folder(content::locale_dir());
  services::Language::apply(services::Language::resolve(nullptr, std::nullopt));
  e.set_store(std::shared_ptr<engine::KeyValueStore>(engine::KeyValueStore::in_memory()));
  engine::synthesize_clips(e.clips());
  auto ws = std::make_unique<engine::WindowSystem>(e);
  if (!ws->create(wo)) {
    std::cerr << program << ": " << ws->error() << "\n";
    return nullptr;
  }
  ws->set_quality(engine::QualityPreset::Medium);
  auto& window = e.add_system(std::move(ws));
  e.add_system(std::make_unique<engine::PhysicsSystem>(e));
  content::register_content_templates(e);
  e.set_build_order(content::build_order());
  return &window;
}

}  // namespace tools
