// A closed outline drawn over the UI: a polygon of canvas points (set by code every frame, such
// as a 3D shape projected to the screen), stroked in a colour over a darker edge so it reads on
// any background. Drawn by the UI pass, so it needs no depth buffer: whatever the 3D view holds
// in front, the outline shows over it.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct UiOutlineDef {
  Vec4 color{1.0f};
  float thickness = 4.0f;  // canvas units
};

class UiOutline : public Component, public UiOutlineDef {
 public:
  UiOutline() : Component(DataOnly{}) {}
  // The corners in order, in canvas units from the canvas' top-left; fewer than three draw nothing.
  std::vector<Vec2> points;
  const FieldTable* fields() const override;
};

}  // namespace engine
