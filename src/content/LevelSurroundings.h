// The place a lot sits in, drawn only: the ground running to the horizon, kerbs and pavements at
// the lot's edge, and the theme's surroundings (a town edge with houses and trees, a street of
// facades, a harbour's water, quay, containers and cranes, a night town with lit windows, a depot's
// warehouses, fences and pallets) - all outside the lot, without colliders, placed by the level's
// number alone (the same every build, the game's random numbers untouched). Each material's props
// are merged into one mesh, built on the first draw, so a level adds a dozen draw calls and a
// headless run builds nothing. Also the theme's sky (SkySettings) on the level's root.
#pragma once

#include "content/LevelDefinition.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace content {

void build_surroundings(engine::Engine& engine, engine::SceneObject& root, const LevelDefinition& level);

}  // namespace content
