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
  // The plain body is the renderer's own from the start; other masks are made once and kept, so
  // flicking through the shop's parts builds each look once.
  if (!made_.count(shown_)) made_[shown_] = r->mesh;
  auto& mesh = made_[mask];
  if (!mesh) mesh = mesh_for(mask);
  r->mesh = mesh;
  shown_ = mask;
}

}  // namespace engine
