/*
 * Turns one finger's position into a knob vector inside the unit circle. Pointer events grab, move
 * and release the knob, on_update() drops a grab that has gone stale, and ControlMode reads the
 * result through value(). Changes to the vector are followed by place_knob(), which keeps the
 * drawn knob in step.
 */
#include "vehicle/JoystickControl.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "vehicle/ControlMode.h"

namespace engine {

Vec2 JoystickControl::knob_offset() const { return Vec2(knob_.x, -knob_.y) * travel(); }

Vec2 JoystickControl::value() const { return mode == ControlMode::current() ? knob_ : Vec2(0.0f); }

void JoystickControl::on_enable() { ControlMode::add_control(*this); }

void JoystickControl::on_disable() {
  ControlMode::remove_control(*this);
  release();
}

void JoystickControl::on_update() {
  if (!grabbed()) return;
  // A joystick of another mode reads as released; so does one whose touch was dropped without an end event.
  const auto& live = engine().input().touches();
  bool touch_alive = std::any_of(
      live.begin(), live.end(), [this](const Touch& t) { return t.id == grab_touch_ && t.phase != TouchPhase::Ended; });
  if (mode != ControlMode::current() || !touch_alive) release();
}

void JoystickControl::on_pointer_down(const PointerEvent& e) {
  if (grabbed()) return;  // the first finger owns the knob
  grab_touch_ = e.touch_id;
  follow(e.position);
}

void JoystickControl::on_drag(const PointerEvent& e) {
  if (e.touch_id == grab_touch_) follow(e.position);
}

void JoystickControl::on_pointer_up(const PointerEvent& e) {
  if (e.touch_id == grab_touch_) release();
}

float JoystickControl::travel() const {
  if (radius > 0.0f) return radius;
  Rect r = ui_rect_of(object(), Canvas::size_for_screen(engine().input().screen_size()));
  // The floor of 1 keeps follow() from dividing by zero when the rectangle is empty.
  return std::max(1.0f, 0.5f * std::min(r.size.x, r.size.y));
}

void JoystickControl::follow(Vec2 canvas_point) {
  Rect r = ui_rect_of(object(), Canvas::size_for_screen(engine().input().screen_size()));
  Vec2 d = (canvas_point - r.center()) / travel();
  Vec2 k(d.x, -d.y);  // canvas y points down; the joystick's y points up
  float len = glm::length(k);
  // Beyond the rim only the direction counts. With travel 120, a touch 90 right and 120 above the
  // centre gives (0.75, 1), length 1.25, so the knob becomes (0.6, 0.8).
  knob_ = len > 1.0f ? k / len : k;
  place_knob();
}

void JoystickControl::release() {
  grab_touch_ = kNoTouch;
  knob_ = Vec2(0.0f);
  place_knob();
}

void JoystickControl::place_knob() {
  if (UiRect* k = knob_rect.get()) k->anchored_position = knob_offset();
}

}  // namespace engine
