// The garage half of the menu scene (see MenuScene.h): the studio with the garage
// cars and the orbiting camera, and the garage panel with its stats sheets.
#pragma once

#include "game/menu/MenuScene.h"

namespace engine {
class SceneObject;
}

namespace game {

class MainMenu;

// The sun, the studio floor and turntable, "_vehicles" with one car per settings entry
// (built from the gameplay's car templates, with their driving parts switched off), and
// the camera pivot with the menu camera and its garageOrbit.
void build_garage_world(engine::Engine& engine, MainMenu& menu, const MenuSettings& settings);
// The garage panel under `canvas`: the swipe surface, "specifications" with a sheet per
// car, the "prev"/"next" arrows, "buy_button", "select_button" and the customisation button.
void build_garage_panel(engine::Engine& engine, engine::SceneObject& canvas, MainMenu& menu,
                        const MenuSettings& settings);

}  // namespace game
