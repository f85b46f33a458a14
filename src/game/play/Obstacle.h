// Marks a level piece that loses the level when the car touches it (or drives into it),
// with the kind the lost panel names: "cone", "wall", "parked car", "kerb", "lamp post",
// "water", "hatched zone". The level builder puts it on each piece's root object.
#pragma once

#include <string>

#include "engine/Component.h"

namespace engine {
class SceneObject;
}

namespace game {

class Obstacle : public engine::Component {
 public:
  std::string kind;

  // The obstacle `o` belongs to: the first one on it or on an ancestor; null for none.
  static Obstacle* of(engine::SceneObject* o);
};

}  // namespace game
