/*
 * Turns the build order file into the engine's list of scenes, each paired with a function that
 * builds it from its file when called. A scene that cannot be built is logged and its fault added
 * to a shared list, then the menu is loaded, or an error screen is made if the menu itself is
 * faulty. Taking the faults empties that list.
 */
#include "content/StartupScenes.h"

#include "content/AssetsDir.h"
#include "content/SceneFile.h"
#include "content/SceneLoader.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

#include <utility>

namespace content {
namespace {

// A name's position is its scene index, so this order must stay in step with kSplashScene to
// kGamePlayScene in the header.
const char* const kSceneNames[] = {"Splash", "Intro", "MainMenu", "GamePlay"};

std::vector<std::string>& faults() {
  static std::vector<std::string> list;
  return list;
}

// What a player sees instead of a menu whose file is faulty: the fault itself, in words. The
// scene files cannot be trusted here, so the few widgets are made in code.
void show_fault(engine::Engine& engine, const std::string& error) {
  auto& root = engine.create_object("SceneFault");
  root.add_component<engine::Canvas>();
  root.add_component<engine::UiRect>().stretch();
  root.add_component<engine::Image>().color = engine::Vec4(0.106f, 0.165f, 0.29f, 1.0f);
  auto& line = engine.create_object("SceneFaultText", &root);
  line.add_component<engine::UiRect>().stretch(60.0f);
  auto& text = line.add_component<engine::Text>();
  text.text = "The game's files are damaged; reinstalling it should help.\n\n" + error;
  text.font_size = 26.0f;
}

void build_or_fall_back(engine::Engine& engine, int index, const std::string& file) {
  std::string error;
  if (build_scene_file(engine, file, error)) return;
  faults().push_back(error);
  // Loading the menu again would only meet the same faulty file, so this case ends on the error
  // screen.
  if (index == kMenuScene) {
    engine::log(error + "; the menu cannot be shown");
    show_fault(engine, error);
    return;
  }
  engine::log(error + "; back to the menu");
  engine.load_scene(kMenuScene);
}

}  // namespace

std::vector<std::string> take_scene_faults() { return std::exchange(faults(), {}); }

bool read_build_order(std::vector<SceneFileEntry>& out, std::string& error) {
  const std::string name = "assets/scenes/build_order.json";
  nlohmann::json j;
  if (!read_json_file(assets_dir() / "scenes" / "build_order.json", name, j, error)) return false;
  // The key is tested first because operator[] on a non-const object would insert a null for a
  // missing one.
  const auto* scenes = j.is_object() && j.contains("scenes") ? &j["scenes"] : nullptr;
  if (!scenes || !scenes->is_array() || scenes->size() != std::size(kSceneNames)) {
    error = name + ": field 'scenes': expected the " + std::to_string(std::size(kSceneNames)) + " scenes";
    return false;
  }
  // Entries are added one by one from here on, so a fault at scenes[2] returns false with two
  // entries already in `out`.
  out.clear();
  for (size_t i = 0; i < scenes->size(); ++i) {
    const auto& s = (*scenes)[i];
    const std::string at = name + ": field 'scenes[" + std::to_string(i) + "]'";
    // `s` is const, and the const operator[] requires the key to exist, so the contains tests must
    // come before the type tests.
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
    // A failed read can leave some entries behind; without this the four fallback names would
    // follow them and get the wrong indices.
    files.clear();
    for (const char* n : kSceneNames) files.push_back({n, std::string(n) + ".json"});
  }
  std::vector<engine::SceneDefinition> order;
  for (size_t i = 0; i < files.size(); ++i) {
    const int index = static_cast<int>(i);
    const std::string file = files[i].file;
    // Index and file name are captured by value, since `files` is gone by the time the engine
    // calls the function.
    order.push_back({files[i].name, [index, file](engine::Engine& e) { build_or_fall_back(e, index, file); }});
  }
  return order;
}

}  // namespace content
