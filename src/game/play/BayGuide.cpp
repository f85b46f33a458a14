#include "game/play/BayGuide.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/FieldTable.h"
#include "engine/SceneObject.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace game {

std::optional<engine::Vec2> BayGuide::edge_point(engine::Vec3 local, engine::Vec2 canvas, float fov_degrees) {
  const float tan_v = std::tan(glm::radians(fov_degrees) * 0.5f);
  const float tan_h = tan_v * canvas.x / canvas.y;
  if (local.z > 0.1f && std::fabs(local.x) <= local.z * tan_h && std::fabs(local.y) <= local.z * tan_v) {
    const engine::Vec2 on_screen = canvas * 0.5f +
                                   engine::Vec2(local.x / (local.z * tan_h), -local.y / (local.z * tan_v)) * canvas * 0.5f;
    // In view but under the HUD's top row (the level label, pause, siren and controls): mark it just below.
    if (on_screen.y >= kHudBand) return std::nullopt;
    return engine::Vec2(std::clamp(on_screen.x, kEdgeMargin, canvas.x - kEdgeMargin), kHudBand + 30.0f);
  }
  // Direction on the screen from its centre (canvas y down); behind the camera it points down.
  engine::Vec2 d(local.x / tan_h, -local.y / tan_v);
  if (local.z <= 0.1f) d = engine::Vec2(local.x >= 0.0f ? 0.6f : -0.6f, 1.0f);
  const engine::Vec2 half = canvas * 0.5f - engine::Vec2(kEdgeMargin);
  const float scale = std::min(d.x != 0.0f ? half.x / std::fabs(d.x) : 1e9f, d.y != 0.0f ? half.y / std::fabs(d.y) : 1e9f);
  return canvas * 0.5f + d * scale;
}

void BayGuide::on_update() {
  if (!bay_)
    if (engine::SceneObject* b = engine().find("Bay")) bay_ = b->ref();
  engine::SceneObject* b = badge.get();
  engine::Camera* cam = view.get();
  if (!b) return;
  if (!bay_ || !cam) return b->set_active(false);
  const engine::Transform& eye = cam->object().transform();
  const engine::Vec3 local = glm::inverse(eye.rotation()) * (bay_->transform().position() - eye.position());
  const engine::Vec2 canvas = engine::Canvas::size_for_screen(engine().input().screen_size());
  const auto at = edge_point(local, canvas, cam->fov_degrees);
  b->set_active(at.has_value());
  if (!at) return;
  if (auto* rect = b->get_component<engine::UiRect>()) {
    rect->anchor_min = rect->anchor_max = engine::Vec2(0.0f);
    rect->pivot = engine::Vec2(0.5f);
    rect->anchored_position = *at;
  }
  const bool to_the_left = at->x < canvas.x * 0.5f;
  if (engine::SceneObject* l = left_arrow.get()) l->set_active(to_the_left);
  if (engine::SceneObject* r = right_arrow.get()) r->set_active(!to_the_left);
}

const engine::FieldTable* BayGuide::fields() const {
  using engine::FieldTable;
  using T = BayGuide;
  static const FieldTable table("BayGuide", {
                                                FieldTable::field<T>("view", &T::view, "Camera"),
                                                FieldTable::field<T>("badge", &T::badge),
                                                FieldTable::field<T>("left_arrow", &T::left_arrow),
                                                FieldTable::field<T>("right_arrow", &T::right_arrow),
                                            });
  return &table;
}

}  // namespace game
