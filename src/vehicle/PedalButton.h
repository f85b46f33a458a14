// A HUD pedal of the touch controls: gas, brake-and-reverse, steer left or steer
// right, pressed while any touch that went down on it is still held. Several pedals
// can be held at once by different fingers.
#pragma once

#include <array>

#include "engine/ui/PointerHandler.h"

namespace engine {

enum class PedalRole { Gas, Brake, SteerLeft, SteerRight };

class PedalButton : public PointerHandler {
 public:
  PedalRole role = PedalRole::Gas;
  // The control mode (as ControlMode numbers it) whose HUD group this pedal belongs to.
  int mode = 0;

  // Held by a live touch and its mode is the current one; a pedal of another mode reads as released.
  bool pressed() const;

  void on_enable() override;
  void on_disable() override;
  void on_pointer_down(const PointerEvent& e) override;
  void on_pointer_up(const PointerEvent& e) override;

 private:
  static constexpr int kNoTouch = -1;
  // Touch ids holding the pedal; a fixed handful keeps presses allocation-free.
  std::array<int, 4> touches_{kNoTouch, kNoTouch, kNoTouch, kNoTouch};
};

}  // namespace engine
