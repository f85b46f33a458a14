// The model of a car: the meshes and materials the modeller makes for a definition, hung under
// the rig's anchors - the lofted body and its glass on "Body", the light bar, the spoiler designs,
// a tyre and rim design per rim variant, the parking sensor's eyes. Geometry is built on first draw,
// so a headless run builds none. An anchor the model needs and the rig lacks is logged and skipped.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "vehicle/CarDefinition.h"

namespace engine {

class Engine;
class SceneObject;

void build_car_model(SceneObject& rig, const CarDefinition& car);

// The modelled body of `car` and its glass (shared by every car built from equal numbers), for
// parked cars and pictures that want the look without the rig.
struct BodyModel {
  std::shared_ptr<const Mesh> paint, glass, tyre;
};
BodyModel body_model(const CarDefinition& car);
// The rim design `variant` for a wheel of `radius` and `width`.
std::shared_ptr<const Mesh> rim_mesh(int variant, float radius, float width);
std::shared_ptr<const Mesh> spoiler_mesh(int variant, float width);

}  // namespace engine
