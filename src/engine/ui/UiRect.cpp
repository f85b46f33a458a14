/*
 * Computes canvas rectangles by resolving each UiRect against its parent's, from the canvas down.
 */
#include "engine/ui/UiRect.h"

#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

Vec2 Canvas::size_for_screen(Vec2 screen) {
  if (screen.x <= 0.0f || screen.y <= 0.0f) return kReferenceSize;
  return Vec2(kReferenceSize.y * screen.x / screen.y, kReferenceSize.y);
}

Rect UiRect::resolve(const Rect& parent) const {
  Vec2 a0 = parent.min + anchor_min * parent.size;
  Vec2 a1 = parent.min + anchor_max * parent.size;
  // Equal anchors span nothing, leaving just size; anchors 0 and 1 add size to the parent's, so a
  // 400-unit parent with size -20 gives 380.
  Vec2 sz = (a1 - a0) + size;
  Vec2 pivot_at = glm::mix(a0, a1, pivot) + anchored_position;
  return Rect{pivot_at - pivot * sz, sz};
}

Rect ui_rect_of(const SceneObject& object, Vec2 canvas_size) {
  // The recursion ends at the nearest canvas or at a root, which fills the whole canvas.
  if (object.get_component<Canvas>() || !object.parent()) return Rect{Vec2(0.0f), canvas_size};
  Rect parent = ui_rect_of(*object.parent(), canvas_size);
  if (const auto* r = object.get_component<UiRect>()) return r->resolve(parent);
  return parent;
}

}  // namespace engine
