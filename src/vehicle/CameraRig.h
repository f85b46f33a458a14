// The package's follow-camera rig: while enabled it keeps its object (the camera
// pivot's parent) behind and above the followed car, smoothly, never losing sight of
// the car's corners in tight spaces.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class CarController;
class SceneObject;

class CameraRig : public Component {
 public:
  bool rig_enabled = true;   // the package's enable flag
  Ref<CarController> car;    // the followed car
  float distance = 7.5f;     // metres behind
  float height = 4.0f;       // metres above
  float look_ahead = 1.5f;   // metres ahead of the car's origin that the camera looks at
  float follow_rate = 4.0f;  // per second

  // Followed instead of `car` while `car` is empty (a plain object: a replay, a test target).
  Ref<SceneObject> target;
  // Per second: how fast the heading follows the car's facing while it reverses (gentler, so it never whips round).
  float reverse_heading_rate = 1.0f;
  // The car's box that must stay in view: half sizes and centre in the car's own axes, metres.
  Vec3 car_half_extents{1.0f, 0.8f, 2.4f};
  Vec3 car_center{0.0f, 0.8f, 0.0f};
  // Degrees kept free between the car's box and the edge of the camera's view.
  float view_margin_degrees = 3.0f;

  // Puts the rig at its resting place behind the followed object at once (a level start, a respawn).
  void snap();
  // Heading the rig sits behind, degrees about world up (0 along +z).
  float heading_degrees() const { return heading_; }

  void on_late_update() override;

 private:
  SceneObject* followed() const;
  bool reversing(SceneObject& t, float dt) const;
  Vec3 look_point(SceneObject& t) const;
  // Moves `position` back along its line from `look` until the car's box fits the camera's view.
  Vec3 fit_view(SceneObject& t, Vec3 position, Vec3 look) const;
  float view_half_angle_degrees() const;

  float heading_ = 0.0f;
  Ref<SceneObject> last_followed_;
  Vec3 last_target_position_{0.0f};
};

}  // namespace engine
