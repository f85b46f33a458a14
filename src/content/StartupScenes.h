// The scenes in the game's build order: 0 "Splash", 1 "Intro", 2 "MainMenu", 3 "GamePlay",
// each built from its file in assets/scenes/ as listed in assets/scenes/build_order.json.
#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"

namespace content {

inline constexpr int kSplashScene = 0;
inline constexpr int kIntroScene = 1;
inline constexpr int kMenuScene = 2;
inline constexpr int kGamePlayScene = 3;

// A scene of the build order and its file (relative to assets/scenes/).
struct SceneFileEntry {
  std::string name;
  std::string file;
};

// The faults ("<file>: field '<path>': <problem>") of the scene files that could not be built
// since the last call, oldest first; the menu's shows on screen in their place.
std::vector<std::string> take_scene_faults();

// The build order as build_order.json lists it; false with the reason when it cannot be read.
bool read_build_order(std::vector<SceneFileEntry>& out, std::string& error);

// The build order, each scene built from its file. A scene whose file is faulty logs one line
// naming the file and field and goes back to the menu (the menu itself stays empty). When
// build_order.json itself cannot be read, the scenes' own names are their files ("Splash.json").
std::vector<engine::SceneDefinition> build_order();

}  // namespace content
