/*
 * Guides the player to the object named "Bay" with two independent aids: an arrow badge when its
 * centre is out of view or under the top HUD band, and a floor outline when enough sight lines to
 * it are blocked. Each update finds the bay if needed, brings its position into the camera's axes
 * (x right, y up, z forward) and lets badge_for choose the badge. The outline uses the same
 * projection for the floor's corners. Canvas positions count from the top left, with y down.
 */
#include "game/play/BayGuide.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Engine.h"
#include "engine/FieldTable.h"
#include "engine/SceneObject.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiOutline.h"
#include "engine/ui/UiRect.h"
#include "physics/PhysicsSystem.h"

namespace game {

// Perspective projection to canvas units. The depth limit keeps out division by zero and points
// behind the camera, which would come out mirrored. On a 1600 x 900 canvas with a 90 degree view,
// (0, 1, 2) lands at (800, 225). Points outside the view give positions outside the canvas.
std::optional<engine::Vec2> BayGuide::project(engine::Vec3 local, engine::Vec2 canvas, float fov_degrees) {
  if (local.z <= 0.1f) return std::nullopt;
  const float tan_v = std::tan(glm::radians(fov_degrees) * 0.5f);
  // The field of view is the vertical one; the horizontal extent follows from the aspect ratio.
  const float tan_h = tan_v * canvas.x / canvas.y;
  return canvas * 0.5f + engine::Vec2(local.x / (local.z * tan_h), -local.y / (local.z * tan_v)) * canvas * 0.5f;
}

std::optional<BayGuide::Badge> BayGuide::badge_for(engine::Vec3 local, engine::Vec2 canvas, float fov_degrees) {
  const float tan_v = std::tan(glm::radians(fov_degrees) * 0.5f);
  const float tan_h = tan_v * canvas.x / canvas.y;
  if (local.z > 0.1f && std::fabs(local.x) <= local.z * tan_h && std::fabs(local.y) <= local.z * tan_v) {
    // project has a value here, because the condition above already includes its depth limit.
    const engine::Vec2 on_screen = *project(local, canvas, fov_degrees);
    // In view but under the HUD's top row (the level label, pause, siren and controls): just below, pointing up at it.
    if (on_screen.y >= kHudBand) return std::nullopt;
    return Badge{engine::Vec2(std::clamp(on_screen.x, kEdgeMargin, canvas.x - kEdgeMargin), kHudBand + 30.0f), Arrow::Up};
  }
  // Direction on the screen from its centre (canvas y down); behind the camera it points down.
  engine::Vec2 d(local.x / tan_h, -local.y / tan_v);
  // Dividing by a negative depth would flip the direction, so a fixed one is used, leaning to the
  // bay's side.
  if (local.z <= 0.1f) d = engine::Vec2(local.x >= 0.0f ? 0.6f : -0.6f, 1.0f);
  const engine::Vec2 half = canvas * 0.5f - engine::Vec2(kEdgeMargin);
  // These are the factors by which d reaches each edge of the inset canvas; 1e9 rules out an axis
  // without movement. d is never zero on both axes, since a bay in view has already returned.
  const float to_side = d.x != 0.0f ? half.x / std::fabs(d.x) : 1e9f;
  const float to_top_or_bottom = d.y != 0.0f ? half.y / std::fabs(d.y) : 1e9f;
  // The arrow points out over the edge the badge sits against.
  const Arrow arrow = to_side <= to_top_or_bottom ? (d.x < 0.0f ? Arrow::Left : Arrow::Right)
                                                  : (d.y < 0.0f ? Arrow::Up : Arrow::Down);
  // The smaller factor stops at the edge met first. With a margin of 50 on 1600 x 900, d = (0.6,
  // 1) gives 1250 and 400, so the badge sits at (1040, 850) pointing down.
  return Badge{canvas * 0.5f + d * std::min(to_side, to_top_or_bottom), arrow};
}

void BayGuide::show_outline(const engine::Camera& cam, engine::Vec2 canvas) {
  engine::UiOutline* line = outline.get();
  if (!line) return;
  // Cleared first, so that every early return below leaves no outline from the previous frame.
  line->points.clear();
  if (half_size_.x <= 0.0f) return;
  auto* physics = engine().system<engine::PhysicsSystem>();
  if (!physics) return;
  const engine::Transform& eye = cam.object().transform();
  const engine::Transform& bay = bay_->transform();
  const engine::Quat to_camera = glm::inverse(eye.rotation());
  // The corners go round the rectangle in order; another order would make the outline cross
  // itself.
  const engine::Vec2 corner[4] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
  std::vector<engine::Vec2> at;
  // The bay's centre is the first sight line, and the corners add theirs in the loop. Sight lines
  // end at kSightHeight, while the outline's points lie at the bay's own level.
  int blocked = physics->line_blocked(eye.position(), bay.transform_point(engine::Vec3(0.0f, kSightHeight, 0.0f)));
  for (const engine::Vec2& c : corner) {
    const engine::Vec2 xz = c * half_size_;
    const auto p = project(to_camera * (bay.transform_point(engine::Vec3(xz.x, 0.0f, xz.y)) - eye.position()), canvas,
                           cam.fov_degrees);
    // A corner behind the camera: the badge shows the way, no outline.
    if (!p) return;
    at.push_back(*p);
    blocked += physics->line_blocked(eye.position(), bay.transform_point(engine::Vec3(xz.x, kSightHeight, xz.y)));
  }
  // The points are handed over only once all four corners are projected, so a partial outline is
  // never shown.
  if (blocked >= kHiddenPoints) line->points = std::move(at);
}

void BayGuide::on_update() {
  // The search repeats each frame until a bay is found, and takes the floor's half size in the
  // same step.
  if (!bay_)
    if (engine::SceneObject* b = engine().find("Bay")) {
      bay_ = b->ref();
      // The painted floor's mesh is the bay's size.
      for (size_t i = 0; i < b->child_count(); ++i)
        if (b->child(i).name() == "BayFloor")
          if (auto* floor = b->child(i).get_component<engine::MeshRenderer>(); floor && floor->mesh)
            half_size_ = engine::Vec2(floor->mesh->size().x, floor->mesh->size().z) * 0.5f;
    }
  engine::SceneObject* b = badge.get();
  engine::Camera* cam = view.get();
  if (!b) return;
  if (!bay_ || !cam) {
    // show_outline is not reached on this path, so the old points must be cleared here.
    if (engine::UiOutline* line = outline.get()) line->points.clear();
    return b->set_active(false);
  }
  const engine::Transform& eye = cam->object().transform();
  const engine::Vec3 local = glm::inverse(eye.rotation()) * (bay_->transform().position() - eye.position());
  const engine::Vec2 canvas = engine::Canvas::size_for_screen(engine().input().screen_size());
  // This has to come before the badge decision: a bay in view needs no badge and returns below,
  // yet it may be hidden behind something and need the outline.
  show_outline(*cam, canvas);
  const auto shown = badge_for(local, canvas, cam->fov_degrees);
  b->set_active(shown.has_value());
  if (!shown) return;
  if (auto* rect = b->get_component<engine::UiRect>()) {
    // Both anchors at zero make the position count from the corner badge_for measures from, and
    // the middle pivot centres the badge on it.
    rect->anchor_min = rect->anchor_max = engine::Vec2(0.0f);
    rect->pivot = engine::Vec2(0.5f);
    rect->anchored_position = shown->at;
  }
  const std::pair<engine::SceneObject*, Arrow> arrows[] = {
      {left_arrow.get(), Arrow::Left}, {right_arrow.get(), Arrow::Right}, {up_arrow.get(), Arrow::Up}, {down_arrow.get(), Arrow::Down}};
  // Each arrow present is set every time, so the one from the previous direction goes off.
  for (const auto& [object, way] : arrows)
    if (object) object->set_active(way == shown->arrow);
}

const engine::FieldTable* BayGuide::fields() const {
  using engine::FieldTable;
  using T = BayGuide;
  // bay_ and half_size_ are not listed, because on_update finds them itself.
  static const FieldTable table("BayGuide", {
                                                FieldTable::field<T>("view", &T::view, "Camera"),
                                                FieldTable::field<T>("badge", &T::badge),
                                                FieldTable::field<T>("left_arrow", &T::left_arrow),
                                                FieldTable::field<T>("right_arrow", &T::right_arrow),
                                                FieldTable::field<T>("up_arrow", &T::up_arrow),
                                                FieldTable::field<T>("down_arrow", &T::down_arrow),
                                                FieldTable::field<T>("outline", &T::outline, "UiOutline"),
                                            });
  return &table;
}

}  // namespace game
