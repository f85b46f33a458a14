// Builders for the scene objects of a level: the ground, each piece, the bay with its
// "Finish" trigger and the spawn object "_pos". A solid piece's root object carries
// its main renderer and every one of its colliders, shaped like what is drawn, so a
// hit reports the piece itself and blinking it shows the piece that was touched.
#pragma once

#include <memory>

#include "content/LevelDefinition.h"
#include "engine/graphics/Material.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace content {

// The materials one level shares between its pieces.
struct LevelMaterials {
  // The lot's surface: asphalt, or painted concrete slabs at the depot and the harbour, whose
  // picture repeats every `ground_tile` metres.
  std::shared_ptr<engine::Material> ground;
  float ground_tile = 0.0f;
  std::shared_ptr<engine::Material> paint, concrete, kerb, cone, cone_band, tyre, glass, car_glass, rim,
      bay_line, bay_floor, water, lamp_pole, lamp_head, light_pool;
  // A fresh set in the game's palette, the ground as `theme` has it.
  static LevelMaterials make(Theme theme = Theme::Lot);
};

// The ground plane (tag "hurdle") whose top is at height 0.
engine::SceneObject& build_ground(engine::Engine& engine, engine::SceneObject& parent, const LevelDefinition& level,
                                  const LevelMaterials& m);
// One piece, named `piece.name`, tagged as its kind requires ("Fail", "hurdle" or none).
engine::SceneObject& build_piece(engine::Engine& engine, engine::SceneObject& parent, const LevelPiece& piece,
                                 const LevelMaterials& m);
// The bay "Bay": painted outline, glowing floor and the "Finish" trigger at its centre.
engine::SceneObject& build_bay(engine::Engine& engine, engine::SceneObject& parent, const BayDefinition& bay,
                               const LevelMaterials& m);
// The spawn object "_pos" at the spawn point, facing its heading.
engine::SceneObject& build_spawn(engine::Engine& engine, engine::SceneObject& parent, const SpawnDefinition& spawn);

// Height of the "Finish" trigger's top above the ground, metres: low enough that only the
// cars' finish probe (see CarTemplate.h) reaches it, never their bodies.
inline constexpr float kFinishTriggerHeight = 0.13f;
// A rotation of `degrees` about the up axis (0 looks along +z, 90 along +x).
engine::Quat heading_rotation(float degrees);

}  // namespace content
