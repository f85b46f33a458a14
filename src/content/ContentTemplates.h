// The content's template loaders: "Levels/Level_N" from assets/levels/Level_N.json and
// "Cars/carN" from assets/cars/carN.json, in the assets directory (see AssetsDir.h).
// A missing or invalid file logs one line naming the file and the field, and its
// template loads as null, which sends the game back to the menu.
#pragma once

namespace engine {
class Engine;
}

namespace content {

// Registers the "Levels/" and "Cars/" loaders with the engine's templates.
void register_content_templates(engine::Engine& engine);

}  // namespace content
