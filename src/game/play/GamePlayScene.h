// The gameplay scene ("GamePlay") as an editor would author it: the sun, the camera
// rig with its pivot and camera, the dormant chase-camera rig, the level manager with
// its audio source, clips and warning material, and the interface canvas (HUD with
// the driving controls; pause, won, lost, rating, reward and loading panels; the large
// level text). Every object a level-manager field points at is named after the field,
// and every button after the command word or method it sends.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace game {

// Builds the scene's objects into the active scene; the level itself is built by the
// level manager when its creation step runs at the end of the scene build.
void build_gameplay_scene(engine::Engine& engine);
// As above, with this game's store page for the rating button.
void build_gameplay_scene(engine::Engine& engine, const std::string& store_page);

}  // namespace game
