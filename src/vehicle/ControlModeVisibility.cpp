/*
 * Compares the global mode with the object's own and switches the object on or off, at creation,
 * on updates and when the mode changes.
 */
#include "vehicle/ControlModeVisibility.h"

#include "engine/SceneObject.h"
#include "vehicle/ControlMode.h"

namespace engine {

void ControlModeVisibility::apply() {
  if (!alive()) return;
  bool shown = ControlMode::current() == mode;
  if (object().active_self() != shown) object().set_active(shown);
}

void ControlModeVisibility::on_create() {
  ControlMode::add_visibility(*this);
  listed_ = true;
  apply();
}

void ControlModeVisibility::on_destroy() {
  if (listed_) ControlMode::remove_visibility(*this);
  listed_ = false;
}

}  // namespace engine
