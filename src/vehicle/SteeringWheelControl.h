// The HUD steering wheel: a touch drags it round its centre, turning it by the
// touch's change of angle about that centre (several turns are possible up to the
// lock), and it springs back to the centre at a fixed rate once released.
#pragma once

#include "engine/ui/PointerHandler.h"

namespace engine {

class SteeringWheelControl : public PointerHandler {
 public:
  // The control mode (as ControlMode numbers it) whose HUD group this wheel belongs to.
  int mode = 2;
  // Wheel turn in degrees for full lock either way, > 0.
  float max_angle = 450.0f;
  // Degrees per real second the released wheel turns back towards the centre (also while the game is paused).
  float return_rate = 900.0f;
  // Touches closer to the centre than this share of the wheel's half size do not turn it (the angle is unstable there).
  float center_dead_share = 0.15f;

  // Wheel angle in degrees, clockwise on screen positive (steering right), within +-max_angle; for drawing.
  float angle() const { return angle_; }
  // The steering it asks for: angle / max_angle, -1..1; 0 while its mode is not the current one.
  float steer() const;
  // True while a touch holds the wheel.
  bool grabbed() const { return grab_touch_ != kNoTouch; }

  void on_enable() override;
  void on_disable() override;
  void on_update() override;
  void on_pointer_down(const PointerEvent& e) override;
  void on_drag(const PointerEvent& e) override;
  void on_pointer_up(const PointerEvent& e) override;

 private:
  static constexpr int kNoTouch = -1;
  // The wheel's centre and half size in canvas units, from its rectangle now.
  void measure(Vec2& center, float& half_size) const;
  void follow(Vec2 canvas_point);
  void release();

  float angle_ = 0.0f;
  int grab_touch_ = kNoTouch;
  bool has_reference_ = false;
  float reference_degrees_ = 0.0f;  // the grabbing touch's last angle about the centre
};

}  // namespace engine
