/*
 * Turns the x position of a touch into a value in the slider's range and reports changes. Press
 * and drag both end in drag_to(), which measures the widget's rectangle, converts x to a share of
 * its width and passes the result to set_value(). Both setters store only what clamp_value()
 * returns, and the listeners hear of it only through set_value().
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/FieldTable.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace engine {

float Slider::clamp_value(float v) const {
  // The bounds are sorted because std::clamp needs low <= high, while a range may run backwards,
  // such as 10 to 0.
  float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
  v = std::clamp(v, lo, hi);
  return whole_numbers ? std::round(v) : v;
}

void Slider::set_value_without_notify(float v) { value_ = clamp_value(v); }

void Slider::set_value(float v) {
  float nv = clamp_value(v);
  // Compared after clamping and rounding, so a drag that stays on one step is silent: with whole
  // numbers, 2.1 and 2.4 both give 2.
  if (nv == value_) return;
  value_ = nv;
  // Iterates over a copy so that a listener may add or remove listeners without invalidating the
  // loop.
  auto listeners = listeners_;
  for (auto& fn : listeners) fn(value_);
}

float Slider::normalized() const {
  if (max_value == min_value) return 0.0f;
  // Changing the public range fields does not touch value_, so the share is clamped here as well.
  // A backwards range works too: value 8 in 10 to 0 gives -2 / -10 = 0.2.
  return std::clamp((value_ - min_value) / (max_value - min_value), 0.0f, 1.0f);
}

void Slider::drag_to(float canvas_x) {
  Rect r = ui_rect_of(object(), Canvas::size_for_screen(engine().input().screen_size()));
  if (r.size.x <= 0.0f) return;
  float t = std::clamp((canvas_x - r.min.x) / r.size.x, 0.0f, 1.0f);
  // For a range of 0 to 10 and a slider 200 units wide starting at x 100, a touch at 150 gives t
  // 0.25 and the value 2.5.
  set_value(min_value + (max_value - min_value) * t);
}

}  // namespace engine

namespace engine {

const FieldTable* Slider::fields() const {
  using T = Slider;
  static const FieldTable table("Slider", {
                                              FieldTable::field<T>("min_value", &SliderDef::min_value),
                                              FieldTable::field<T>("max_value", &SliderDef::max_value),
                                              FieldTable::field<T>("whole_numbers", &SliderDef::whole_numbers),
                                              FieldTable::custom("interactable", FieldType::Bool,
                                                                 [](Component& c, const FieldInput& in) {
                                                                   // Goes through the setter because the flag is a
                                                                   // private member, not part of SliderDef.
                                                                   static_cast<T&>(c).set_interactable(
                                                                       std::get<bool>(in.data));
                                                                 }),
                                          });
  return &table;
}

}  // namespace engine
