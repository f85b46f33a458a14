// The package's follow-camera rig: while enabled it keeps its object (the camera
// pivot's parent) behind and above the followed car, smoothly, never losing sight of
// the car's corners in tight spaces.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {

class CarController;

class CameraRig : public Component {
 public:
  bool rig_enabled = true;  // the package's enable flag
  Ref<CarController> car;   // the followed car
  float distance = 7.5f;    // metres behind
  float height = 4.0f;      // metres above
  float look_ahead = 1.5f;  // metres ahead of the car's origin that the camera looks at
  float follow_rate = 4.0f; // per second
  void on_late_update() override;
};

}  // namespace engine
