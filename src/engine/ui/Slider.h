// A slider: a value within a range, dragged along its width.
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/PointerHandler.h"

namespace engine {

class Slider : public PointerHandler {
 public:
  Slider() : PointerHandler(DataOnly{}) {}
  float min_value = 0.0f;
  float max_value = 1.0f;
  bool whole_numbers = false;

  bool interactable() const override { return interactable_; }
  void set_interactable(bool b) { interactable_ = b; }
  float value() const { return value_; }
  // Sets the value (clamped, rounded for whole numbers) and tells the listeners when it changed.
  void set_value(float v);
  void set_value_without_notify(float v);
  // Share of the range, 0..1.
  float normalized() const;
  void add_listener(std::function<void(float)> fn) { listeners_.push_back(std::move(fn)); }
  void remove_listeners() { listeners_.clear(); }

  void on_pointer_down(const PointerEvent& e) override { drag_to(e.position.x); }
  void on_drag(const PointerEvent& e) override { drag_to(e.position.x); }

 private:
  void drag_to(float canvas_x);
  float clamp_value(float v) const;
  bool interactable_ = true;
  float value_ = 0.0f;
  std::vector<std::function<void(float)>> listeners_;
};

}  // namespace engine
