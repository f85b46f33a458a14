// The changes the shop makes to a car, shared by the garage preview (Customs) and the
// car in play (CustomsAppliedToCar). A car missing a part (no joint, fewer variants)
// is left as it is there.
#pragma once

namespace engine {
class CarController;
class SceneObject;
}  // namespace engine

namespace game {

// Camber (degrees) of the front-left and front-right, or the rear-left and rear-right, wheel colliders.
void set_front_camber(engine::CarController& car, float degrees);
void set_rear_camber(engine::CarController& car, float degrees);
// Tilts the wheel transforms of a car standing still (no physics moves them) by their
// colliders' camber, tops inwards for negative angles, as the car controller does in motion.
void pose_still_wheels(engine::CarController& car);
// Connected anchor of the first configurable joint under `car` := (0, height, 0).
void set_drop_level(engine::SceneObject& car, float height);
// Hides every child of `holder`, then shows child `index`.
void show_only_variant(engine::SceneObject& holder, int index);
// Shows child `index` of `holder`; the others stay as they are.
void show_variant(engine::SceneObject& holder, int index);
// On the four wheel transforms: hides every rim variant (as many as the front-right wheel
// carries), then shows variant `index`.
void show_rim(engine::CarController& car, int index);

}  // namespace game
