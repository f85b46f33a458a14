// The menu's daily calendar, built into an object of the menu's scene file as a code-built
// part and wired to the menu's panel history. The free coins and the promotion banner are
// described in the menu's scene file itself.
#pragma once

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace game {

struct FreeCoinSettings;

// Builds the calendar on `holder`, opening over the menu and stepping back through its history.
void build_menu_calendar(engine::Engine& engine, engine::SceneObject& holder, const FreeCoinSettings& settings);

}  // namespace game
