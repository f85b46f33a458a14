// A slider: a value within a range, dragged along its width.
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/PointerHandler.h"

namespace engine {

// A slider's range; the value starts at min_value.
struct SliderDef {
  float min_value = 0.0f;
  float max_value = 1.0f;
  bool whole_numbers = false;
};

class Slider : public PointerHandler, public SliderDef {
 public:
  Slider() : PointerHandler(DataOnly{}) {}
  explicit Slider(const SliderDef& def) : PointerHandler(DataOnly{}), SliderDef(def) { value_ = min_value; }
  const FieldTable* fields() const override;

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
