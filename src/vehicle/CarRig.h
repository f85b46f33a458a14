// The rig of a car: what the rules drive and the shop dresses, without anything drawn. The root
// with its rigid body, controller and engine sound; the body shell on its joint with the colliders
// of the body and cabin boxes; the wheel colliders; and empty anchors at the named places the model
// hangs its meshes under (car_parts: "Spoilers" and its variants, the light bar and its flares, the
// brake and reverse flares, the headlights, the wheels' rim variants, the parking sensor, the centre
// of mass, the sensing volume). See build_car in CarDefinition.h for the layout.
#pragma once

#include "vehicle/CarDefinition.h"

namespace engine {

class Engine;
class SceneObject;

// `car` must be valid (see validate).
SceneObject& build_car_rig(Engine& engine, const CarDefinition& car, SceneObject* parent);

}  // namespace engine
