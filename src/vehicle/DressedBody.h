// The paint mesh of a car's body as the car is dressed. The shop and the rules show and hide the
// spoiler variants and the parking sensor by their anchors' activity ("Spoiler_0"...,
// "ParkingSensor"); this watches those anchors and gives the body's renderer the mesh with the
// showing parts merged in, so parts in the body's paint cost no draw call of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/graphics/Mesh.h"

namespace engine {

class MeshRenderer;
class SceneObject;

class DressedBody : public Component {
 public:
  // The anchors watched: bit i of a mask is parts[i] showing.
  std::vector<Ref<SceneObject>> parts;
  // The body's mesh with the parts of `mask` merged in (a mesh whose geometry is made on first
  // draw); mask 0 is the plain body.
  std::function<std::shared_ptr<const Mesh>(uint32_t mask)> mesh_for;
  Ref<MeshRenderer> renderer;

  void on_late_update() override { refresh(); }
  // Gives the renderer the mesh of the parts showing now, when that changed.
  void refresh();
  // The parts showing now, as a mask.
  uint32_t showing() const;

 private:
  uint32_t shown_ = 0;  // the renderer holds mesh_for(shown_)
};

}  // namespace engine
