/*
 * Turns the build order file into a list of scene definitions, each holding a callback that reads
 * and builds its scene file when the engine invokes it. The list is validated against a fixed
 * table of names, because scenes are loaded by index. A bad list is replaced by default file
 * names, and a scene that fails to build sends the player to the menu.
 */
#include "content/StartupScenes.h"

#include "content/AssetsDir.h"
#include "content/SceneFile.h"
#include "content/SceneLoader.h"
#include "engine/Log.h"

namespace content {
namespace {

// The order must match the index constants in the header: entry 2, "MainMenu", is kMenuScene.
const char* const kSceneNames[] = {"Splash", "Intro", "MainMenu", "GamePlay"};

void build_or_fall_back(engine::Engine& engine, int index, const std::string& file) {
  std::string error;
  if (build_scene_file(engine, file, error)) return;
  // A failing menu must not load itself again, or it would fail and reload without end.
  if (index == kMenuScene) {
    engine::log(error + "; the menu cannot be shown");
    return;
  }
  engine::log(error + "; back to the menu");
  engine.load_scene(kMenuScene);
}

}  // namespace

bool read_build_order(std::vector<SceneFileEntry>& out, std::string& error) {
  const std::string name = "assets/scenes/build_order.json";
  nlohmann::json j;
  if (!read_json_file(assets_dir() / "scenes" / "build_order.json", name, j, error)) return false;
  const auto* scenes = j.is_object() && j.contains("scenes") ? &j["scenes"] : nullptr;
  // The exact count also keeps kSceneNames[i] within bounds in the loop below.
  if (!scenes || !scenes->is_array() || scenes->size() != std::size(kSceneNames)) {
    error = name + ": field 'scenes': expected the " + std::to_string(std::size(kSceneNames)) + " scenes";
    return false;
  }
  // From here on a failure leaves `out` partly filled: a bad scenes[2] returns false with two
  // entries already in it.
  out.clear();
  for (size_t i = 0; i < scenes->size(); ++i) {
    const auto& s = (*scenes)[i];
    const std::string at = name + ": field 'scenes[" + std::to_string(i) + "]'";
    if (!s.is_object() || !s.contains("name") || !s.contains("file") || !s["name"].is_string() ||
        !s["file"].is_string()) {
      error = at + ": expected {\"name\", \"file\"}";
      return false;
    }
    // Code loads scenes by these indices, so the order is fixed.
    if (s["name"] != kSceneNames[i]) {
      error = at + ": expected the scene \"" + std::string(kSceneNames[i]) + "\"";
      return false;
    }
    out.push_back({s["name"].get<std::string>(), s["file"].get<std::string>()});
  }
  return true;
}

std::vector<engine::SceneDefinition> build_order() {
  std::vector<SceneFileEntry> files;
  std::string error;
  if (!read_build_order(files, error)) {
    engine::log(error + "; each scene is read from the file of its name");
    // Drops entries accepted before the failure, which would otherwise precede the four defaults
    // and shift the scene indices.
    files.clear();
    for (const char* n : kSceneNames) files.push_back({n, std::string(n) + ".json"});
  }
  std::vector<engine::SceneDefinition> order;
  for (size_t i = 0; i < files.size(); ++i) {
    const int index = static_cast<int>(i);
    const std::string file = files[i].file;
    // Captures the index and file name by value, since the callback outlives `files` and this
    // loop.
    order.push_back({files[i].name, [index, file](engine::Engine& e) { build_or_fall_back(e, index, file); }});
  }
  return order;
}

}  // namespace content
