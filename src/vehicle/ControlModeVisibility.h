// Shows its object only while the current control mode is its mode, so a HUD can
// carry one group of controls per mode. It stays listed with ControlMode from its
// creation to its destruction: set_current shows or hides it at once, even while
// hidden, and each frame it checks the mode again while shown.
#pragma once

#include "engine/Component.h"

namespace engine {

class ControlModeVisibility : public Component {
 public:
  ControlModeVisibility() = default;
  explicit ControlModeVisibility(int shown_mode) : mode(shown_mode) {}

  // The control mode (as ControlMode numbers it) in which the object is shown.
  int mode = 0;

  // Shows or hides the object for the current mode; cheap when nothing changes.
  void apply();

  void on_create() override;
  void on_update() override { apply(); }
  void on_destroy() override;

 private:
  bool listed_ = false;
};

}  // namespace engine
