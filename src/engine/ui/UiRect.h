// The rectangle of a widget inside its parent's: anchors (0..1 of the parent, from
// the top-left), a pivot (0..1 of itself), a position of the pivot from the anchors
// and a size added to the anchors' span. Objects without one fill their parent.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct Rect {
  Vec2 min{0.0f};
  Vec2 size{0.0f};
  Vec2 max() const { return min + size; }
  Vec2 center() const { return min + size * 0.5f; }
  bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
};

// Where a widget sits in its parent; the defaults centre a 100-unit square.
struct UiRectDef {
  Vec2 anchor_min{0.5f};
  Vec2 anchor_max{0.5f};
  Vec2 pivot{0.5f};
  Vec2 anchored_position{0.0f};
  Vec2 size{100.0f};
};

class UiRect : public Component, public UiRectDef {
 public:
  UiRect() : Component(DataOnly{}) {}
  explicit UiRect(const UiRectDef& def) : Component(DataOnly{}), UiRectDef(def) {}
  const FieldTable* fields() const override;

  // Centred on an anchor point of the parent, `size` units big, offset by `position`.
  void place(Vec2 anchor, Vec2 position, Vec2 sz) {
    anchor_min = anchor_max = anchor;
    pivot = anchor;
    anchored_position = position;
    size = sz;
  }
  // Stretches over the parent with `inset` units of margin on every side.
  void stretch(float inset = 0.0f) {
    anchor_min = Vec2(0.0f);
    anchor_max = Vec2(1.0f);
    pivot = Vec2(0.5f);
    anchored_position = Vec2(0.0f);
    size = Vec2(-2.0f * inset);
  }
  // This rectangle inside the parent rectangle `parent`, in canvas units.
  Rect resolve(const Rect& parent) const;
};

// The canvas rectangle of any object under a canvas (its own UiRect, else its parent's).
Rect ui_rect_of(const SceneObject& object, Vec2 canvas_size);

}  // namespace engine
