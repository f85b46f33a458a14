// The scenes in the game's build order: 0 "Splash", 1 "Intro", 2 "MainMenu", 3 "GamePlay".
#pragma once

#include <vector>

#include "engine/Engine.h"

namespace content {

inline constexpr int kSplashScene = 0;
inline constexpr int kIntroScene = 1;
inline constexpr int kMenuScene = 2;
inline constexpr int kGamePlayScene = 3;

// Seconds the two start-up scenes wait before opening the next one.
inline constexpr float kSplashSeconds = 2.0f;
inline constexpr float kIntroSeconds = 1.5f;

// The build order, with each scene's builder.
std::vector<engine::SceneDefinition> build_order();

void build_splash_scene(engine::Engine& engine);
void build_intro_scene(engine::Engine& engine);
void build_menu_scene(engine::Engine& engine);

}  // namespace content
