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

// A cone of light (headlights at night). Renderers light at most a few of them (the nearest
// to the camera first); cheap presets may drop them.
class SpotLight : public Component {
 public:
  SpotLight() : Component(DataOnly{}) {}
  Vec3 color{1.0f, 0.95f, 0.85f};
  float intensity = 1.0f;
  float range = 25.0f;        // metres; no light beyond
  float angle_degrees = 35.0f;  // half angle of the cone, along the object's forward
  const FieldTable* fields() const override;
};

// The scene's sky and air, read by the renderer: the sky's gradient (zenith to horizon), the
// ground's colour for the ambient light from below, the sun disc, clouds and distance fog.
// Without one the renderer uses the camera's clear colour as a flat sky and draws no fog.
class SkySettings : public Component {
 public:
  SkySettings() : Component(DataOnly{}) {}
  Vec3 zenith{0.32f, 0.55f, 0.9f};
  Vec3 horizon{0.78f, 0.86f, 0.95f};
  Vec3 ground{0.35f, 0.33f, 0.3f};
  float sun_size = 1.0f;       // 0: no disc
  float cloud_cover = 0.35f;   // 0 clear .. 1 overcast
  float fog_start = 60.0f;     // metres
  float fog_end = 350.0f;      // metres; fog reaches the horizon colour here
  bool night = false;          // lit windows, headlights and lamp glow matter
  const FieldTable* fields() const override;
};

// A soft dark patch on the ground under an object (a car), where the sun's shadow map is too
// coarse to show the contact or shadows are off: a rounded rectangle of `size` (width across,
// length along the object's forward) at the object's position, on the ground at its height.
class ContactShadow : public Component {
 public:
  ContactShadow() : Component(DataOnly{}) {}
  Vec2 size{1.8f, 4.2f};  // metres: width, length
  float strength = 0.65f;  // 0 none .. 1 black under the middle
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
