#include "vehicle/PedalButton.h"

#include <algorithm>

#include "engine/Engine.h"
#include "vehicle/ControlMode.h"

namespace engine {

bool PedalButton::pressed() const {
  if (mode != ControlMode::current() || !active_and_enabled()) return false;
  // A touch dropped without an end event (focus loss releases every touch) must not hold the pedal.
  const auto& live = engine().input().touches();
  for (int id : touches_) {
    if (id == kNoTouch) continue;
    if (std::any_of(live.begin(), live.end(),
                    [id](const Touch& t) { return t.id == id && t.phase != TouchPhase::Ended; }))
      return true;
  }
  return false;
}

void PedalButton::on_enable() { ControlMode::add_control(*this); }

void PedalButton::on_disable() {
  ControlMode::remove_control(*this);
  touches_.fill(kNoTouch);
}

void PedalButton::on_pointer_down(const PointerEvent& e) {
  for (int& id : touches_)
    if (id == e.touch_id) return;
  for (int& id : touches_)
    if (id == kNoTouch) {
      id = e.touch_id;
      return;
    }
  // More fingers than slots on one pedal: the pedal is held already, the extra one adds nothing.
}

void PedalButton::on_pointer_up(const PointerEvent& e) {
  for (int& id : touches_)
    if (id == e.touch_id) id = kNoTouch;
}

}  // namespace engine
