// The HUD joystick: a touch on it pulls the knob towards the touch, up to the base's
// radius; the knob returns to the centre when released. Its x steers, pushing up
// gives gas and pulling down brakes (and reverses at a standstill).
#pragma once

#include "engine/Ref.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class UiRect;

class JoystickControl : public PointerHandler {
 public:
  // The control mode (as ControlMode numbers it) whose HUD group this joystick belongs to.
  int mode = 3;
  // Knob travel for full deflection, canvas units; 0 uses half the widget's smaller side.
  float radius = 0.0f;
  // The knob's rectangle, moved to follow the knob when set (its anchors at the base's centre).
  Ref<UiRect> knob_rect;

  // Knob offset from the centre over the radius, inside the unit circle; x right, y up (screen up).
  Vec2 knob() const { return knob_; }
  // The knob offset from the centre in canvas units (x right, y down), for drawing.
  Vec2 knob_offset() const;
  // knob() while its mode is the current one, else the centre: a joystick of another mode reads as released.
  Vec2 value() const;
  // True while a touch holds the knob.
  bool grabbed() const { return grab_touch_ != kNoTouch; }

  void on_enable() override;
  void on_disable() override;
  void on_update() override;
  void on_pointer_down(const PointerEvent& e) override;
  void on_drag(const PointerEvent& e) override;
  void on_pointer_up(const PointerEvent& e) override;

 private:
  static constexpr int kNoTouch = -1;
  float travel() const;
  void follow(Vec2 canvas_point);
  void release();
  void place_knob();

  Vec2 knob_{0.0f};
  int grab_touch_ = kNoTouch;
};

}  // namespace engine
