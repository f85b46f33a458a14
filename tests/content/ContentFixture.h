// Helpers for the content tests: a temporary assets directory (levels/ and cars/) that
// MARVANE_ASSETS_DIR points at while a test runs, JSON files written into it, and an
// engine with the physics system, the game's sounds and the content loaders.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "audio/ClipSynthesis.h"
#include "content/AssetsDir.h"
#include "content/ContentTemplates.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/store/KeyValueStore.h"
#include "physics/PhysicsSystem.h"

namespace content::testing {

// The assets of the source tree, whatever the environment says.
inline std::filesystem::path source_assets() { return MARVANE_SOURCE_DIR "/assets"; }

// The numbers N of the files "<prefix>N.json" in `dir`, sorted.
inline std::vector<int> numbered_files(const std::filesystem::path& dir, const std::string& prefix) {
  std::vector<int> out;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0 || entry.path().extension() != ".json") continue;
    out.push_back(std::stoi(name.substr(prefix.size())));
  }
  std::sort(out.begin(), out.end());
  return out;
}

inline nlohmann::json read_json(const std::filesystem::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

inline void write_text(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// A temporary assets directory, made current through MARVANE_ASSETS_DIR for its lifetime.
class TempAssets {
 public:
  TempAssets() {
    static std::atomic<int> serial{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("marvane-content-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(dir_ / "levels");
    std::filesystem::create_directories(dir_ / "cars");
    if (const char* old = std::getenv("MARVANE_ASSETS_DIR")) previous_ = old;
    ::setenv("MARVANE_ASSETS_DIR", dir_.c_str(), 1);
  }
  ~TempAssets() {
    if (previous_)
      ::setenv("MARVANE_ASSETS_DIR", previous_->c_str(), 1);
    else
      ::unsetenv("MARVANE_ASSETS_DIR");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path level_file(int n) const { return dir_ / "levels" / ("Level_" + std::to_string(n) + ".json"); }
  std::filesystem::path car_file(int n) const { return dir_ / "cars" / ("car" + std::to_string(n) + ".json"); }
  void write_level(int n, const nlohmann::json& j) const { write_text(level_file(n), j.dump(2)); }
  void write_car(int n, const nlohmann::json& j) const { write_text(car_file(n), j.dump(2)); }
  // Copies the source tree's car files (levels that drive need cars).
  // The game's cars, with the scene and settings files the gameplay scene is built from.
  void copy_cars() const {
    for (const char* folder : {"cars", "scenes", "settings"})
      std::filesystem::copy(source_assets() / folder, dir_ / folder,
                            std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
  }

 private:
  std::filesystem::path dir_;
  std::optional<std::string> previous_;
};

// An engine with physics, the synthesised sounds and the content loaders, and one empty scene.
class ContentEngine {
 public:
  ContentEngine() {
    engine.set_store(std::shared_ptr<engine::KeyValueStore>(engine::KeyValueStore::in_memory()));
    engine.add_system(std::make_unique<engine::PhysicsSystem>(engine));
    engine::synthesize_clips(engine.clips());
    register_content_templates(engine);
    engine.set_build_order({{"Test", [](engine::Engine&) {}}});
    engine.load_scene_now(0);
  }
  engine::Engine engine;
};

// Every object of a tree, depth first.
inline void collect(engine::SceneObject& o, std::vector<engine::SceneObject*>& out) {
  out.push_back(&o);
  for (const auto& c : o.children()) collect(*c, out);
}

}  // namespace content::testing
