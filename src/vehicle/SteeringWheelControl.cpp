#include "vehicle/SteeringWheelControl.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "vehicle/ControlMode.h"

namespace engine {

float SteeringWheelControl::steer() const {
  if (mode != ControlMode::current() || max_angle <= 0.0f) return 0.0f;
  return std::clamp(angle_ / max_angle, -1.0f, 1.0f);
}

void SteeringWheelControl::on_enable() { ControlMode::add_control(*this); }

void SteeringWheelControl::on_disable() {
  ControlMode::remove_control(*this);
  release();
  angle_ = 0.0f;
}

void SteeringWheelControl::on_update() {
  if (grabbed()) {
    // A wheel of another mode reads as released; a touch dropped without an end event lets go too.
    const auto& live = engine().input().touches();
    bool touch_alive = std::any_of(live.begin(), live.end(), [this](const Touch& t) {
      return t.id == grab_touch_ && t.phase != TouchPhase::Ended;
    });
    if (mode != ControlMode::current() || !touch_alive) release();
  }
  if (!grabbed()) angle_ = move_towards(angle_, 0.0f, return_rate * engine().time().unscaled_delta());
}

void SteeringWheelControl::on_pointer_down(const PointerEvent& e) {
  if (grabbed()) return;  // one hand turns the wheel; a second touch on it is ignored
  grab_touch_ = e.touch_id;
  has_reference_ = false;
  follow(e.position);
}

void SteeringWheelControl::on_drag(const PointerEvent& e) {
  if (e.touch_id == grab_touch_) follow(e.position);
}

void SteeringWheelControl::on_pointer_up(const PointerEvent& e) {
  if (e.touch_id != grab_touch_) return;
  follow(e.position);
  release();
}

void SteeringWheelControl::measure(Vec2& center, float& half_size) const {
  Rect r = ui_rect_of(object(), Canvas::size_for_screen(engine().input().screen_size()));
  center = r.center();
  half_size = 0.5f * std::min(r.size.x, r.size.y);
}

void SteeringWheelControl::follow(Vec2 canvas_point) {
  Vec2 center;
  float half_size = 0.0f;
  measure(center, half_size);
  Vec2 d = canvas_point - center;
  if (glm::length(d) <= center_dead_share * half_size) {
    has_reference_ = false;  // re-anchor when the touch leaves the centre again, so it cannot jump
    return;
  }
  // Canvas y points down, so atan2 grows clockwise on screen: clockwise is a right turn.
  float degrees = glm::degrees(std::atan2(d.y, d.x));
  if (has_reference_) angle_ = std::clamp(angle_ + delta_angle(reference_degrees_, degrees), -max_angle, max_angle);
  reference_degrees_ = degrees;
  has_reference_ = true;
}

void SteeringWheelControl::release() {
  grab_touch_ = kNoTouch;
  has_reference_ = false;
}

}  // namespace engine
