// A perspective camera at its object's transform, looking along its forward.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Camera : public Component {
 public:
  Camera() : Component(DataOnly{}) {}
  float fov_degrees = 55.0f;  // vertical
  float near_plane = 0.1f;
  float far_plane = 400.0f;
  Vec4 clear_color{0.55f, 0.75f, 0.95f, 1.0f};
  // The highest depth among active cameras draws the view.
  int depth = 0;
  const FieldTable* fields() const override;
};

// The scene's sun: a directional light along its object's forward, with soft shadows.
class Light : public Component {
 public:
  Light() : Component(DataOnly{}) {}
  Vec3 color{1.0f, 0.97f, 0.9f};
  float intensity = 1.0f;
  Vec3 ambient{0.45f, 0.5f, 0.58f};
  bool shadows = true;
  const FieldTable* fields() const override;
};

// A glowing billboard (brake lights, the light bar's flares), drawn additively.
class Flare : public Component {
 public:
  Flare() : Component(DataOnly{}) {}
  Vec3 color{1.0f, 0.2f, 0.2f};
  float size = 0.6f;  // metres across
  float brightness = 1.0f;
};

}  // namespace engine
