// The top view behind --top-view: a camera straight above the level's ground, looking
// down with +z (the way the car starts) up the screen, far enough up that the whole lot
// fits a 16:9 window. It outranks the game's cameras and hides the HUD, so screenshots show the layout.
#pragma once

namespace engine {
class Engine;
}

namespace app {

// Adds the camera "TopView" over the active scene's "Ground"; false when there is none.
bool add_top_view(engine::Engine& engine);

}  // namespace app
