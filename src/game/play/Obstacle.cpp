/*
 * Walks up the parent chain to the nearest object that carries the marker.
 */
#include "game/play/Obstacle.h"

#include "engine/SceneObject.h"

namespace game {

Obstacle* Obstacle::of(engine::SceneObject* o) {
  for (; o; o = o->parent())
    if (auto* obstacle = o->get_component<Obstacle>()) return obstacle;
  return nullptr;
}

}  // namespace game
