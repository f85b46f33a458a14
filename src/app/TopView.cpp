#include "app/TopView.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"

namespace app {

bool add_top_view(engine::Engine& engine) {
  engine::SceneObject* ground = engine.find("Ground");
  const auto* r = ground ? ground->get_component<engine::MeshRenderer>() : nullptr;
  if (!r || !r->mesh) return false;
  const engine::Vec3 size = r->mesh->size(), at = ground->transform().position();
  auto& o = engine.create_object("TopView");
  auto& camera = o.add_component<engine::Camera>();
  camera.depth = 100;
  camera.far_plane = 1000.0f;
  // The ground's length up the screen and its width across it, whichever needs more height.
  const float aspect = 16.0f / 9.0f, half_fov = 0.5f * camera.fov_degrees * 0.017453292f;
  const float span = std::max(size.z, size.x / aspect) * 1.04f;
  const float height = 0.5f * span / std::tan(half_fov);
  o.transform().set_position(at + engine::Vec3(0.0f, height, 0.0f));
  o.transform().set_rotation(engine::look_rotation(engine::Vec3(0.0f, -1.0f, 0.0f), engine::Vec3(0.0f, 0.0f, 1.0f)));
  // The layout is the picture: the HUD's buttons and level label would cover the lot's far end.
  if (engine::SceneObject* hud = engine.find("_HUD")) hud->set_active(false);
  return true;
}

}  // namespace app
