/*
 * Turns a level definition into scene objects: the root comes first, since each later step is
 * handed it to build on. One set of materials, made from the theme, serves the ground, the pieces
 * and the bay.
 */
#include "content/LevelTemplate.h"

#include "content/LevelPieces.h"
#include "content/LevelSurroundings.h"
#include "content/ReferencePath.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace content {

engine::SceneObject& LevelTemplate::build(engine::Engine& engine, engine::SceneObject* parent) const {
  auto& root = engine.create_object("Level_" + std::to_string(level_.number), parent);
  const auto materials = LevelMaterials::make(level_.theme);
  build_ground(engine, root, level_, materials);
  for (const auto& piece : level_.pieces) build_piece(engine, root, piece, materials);
  build_bay(engine, root, level_.bay, materials);
  build_spawn(engine, root, level_.spawn);
  build_surroundings(engine, root, level_);
  root.add_component<LevelLighting>().theme = level_.theme;
  // The path takes its own copies of the segments and the bay.
  auto& path = root.add_component<ReferencePath>();
  path.level = level_.number;
  path.segments = level_.path;
  path.bay = level_.bay;
  return root;
}

}  // namespace content
