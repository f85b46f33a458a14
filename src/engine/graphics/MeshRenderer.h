// Draws a mesh with a material at its object's transform. material() gives the
// renderer its own instance on first use, so changes stay on this renderer.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  MeshRenderer() : Component(DataOnly{}) {}
  std::shared_ptr<const Mesh> mesh;
  bool cast_shadows = true;

  // The material as shared with other renderers.
  const std::shared_ptr<Material>& shared_material() const { return material_; }
  void set_shared_material(std::shared_ptr<Material> m) {
    material_ = std::move(m);
    own_instance_ = false;
  }
  // This renderer's own material instance, copied from the shared one on first use.
  Material& material() {
    if (!own_instance_) {
      material_ = std::make_shared<Material>(material_ ? *material_ : Material{});
      own_instance_ = true;
    }
    return *material_;
  }
  // Replaces the material with `m` (shared).
  void set_material(std::shared_ptr<Material> m) { set_shared_material(std::move(m)); }

 private:
  std::shared_ptr<Material> material_;
  bool own_instance_ = false;
};

}  // namespace engine
