#include "vehicle/DressedBody.h"

#include "engine/SceneObject.h"
#include "engine/graphics/MeshRenderer.h"

namespace engine {

uint32_t DressedBody::showing() const {
  uint32_t mask = 0;
  for (size_t i = 0; i < parts.size(); ++i)
    if (const SceneObject* o = parts[i].get(); o && o->active_in_hierarchy()) mask |= 1u << i;
  return mask;
}

void DressedBody::refresh() {
  const uint32_t mask = showing();
  MeshRenderer* r = renderer.get();
  if (mask == shown_ || !r || !mesh_for) return;
  // Only the look worn is kept: flicking through the shop's parts makes each look as it shows.
  auto mesh = mesh_for(mask);
  r->mesh = mesh;
  shown_ = mask;
}

}  // namespace engine
