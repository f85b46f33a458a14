// UI widgets live under a canvas object: a surface laid over the 3D view, scaled
// from a 1280x720 reference so that its height is always 720 units.
// Canvas units: origin at the top-left, x right, y down.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct CanvasDef {
  // Canvases draw in ascending order; later ones are on top and get pointer events first.
  int sort_order = 0;
};

class Canvas : public Component, public CanvasDef {
 public:
  Canvas() : Component(DataOnly{}) {}
  explicit Canvas(const CanvasDef& def) : Component(DataOnly{}), CanvasDef(def) {}
  static constexpr Vec2 kReferenceSize{1280.0f, 720.0f};
  const FieldTable* fields() const override;
  // The canvas size in canvas units for a window of `screen` pixels (height 720, width by aspect).
  static Vec2 size_for_screen(Vec2 screen);
};

}  // namespace engine
