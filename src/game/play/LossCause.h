// What lost a level, as the lost panel and the run summary tell it: the kind of piece
// the car touched (or drove into, or off), the part of the car that touched it, and
// where. Measured once, when the car body decides the loss.
#pragma once

#include <string>

#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

struct LossCause {
  // The piece's kind as the panel names it: "cone", "wall", "parked car", "kerb",
  // "lamp post", "water", "hatched zone", "lot's edge"; "obstacle" for an unmarked one.
  std::string kind;
  // The car's part: "front bumper", "rear bumper", "left side", "right side" or a corner
  // ("front left corner").
  std::string part;
  // The touched piece's object name ("Cone_3"); empty for the lot's edge.
  std::string piece;
  engine::Ref<engine::SceneObject> touched;
  // The world point of the touch, metres.
  engine::Vec3 point{0.0f};
  // Drove into a zone or off the lot, rather than touched something solid.
  bool drove_in = false;
};

// The kind the car touched at `other` (its Obstacle, else "obstacle").
std::string touched_kind(engine::SceneObject* other);
// The car's part nearest `local`, a point in the car's own frame (x right, z forward),
// for a body whose footprint is `half_footprint` (half width, half length) metres.
std::string car_part_at(engine::Vec3 local, engine::Vec2 half_footprint);
// The point of `zone`'s box collider nearest `from` (world); `from` itself without one.
engine::Vec3 nearest_point_of(const engine::SceneObject& zone, engine::Vec3 from);
// The line under the lost panel's text: "You touched a parked car with the rear bumper."
std::string loss_sentence(const LossCause& cause);

}  // namespace game
