/*
 * Keeps a text widget in step with a slider by polling: on_update formats the slider's current
 * value through shown and compares the result with the text on display.
 */
#include "game/customs/SliderValue.h"

#include <cmath>

#include "engine/FieldTable.h"
#include "engine/text/Messages.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "services/Culture.h"

namespace game {

std::string SliderValue::shown(float value) const {
  // With scale 1000 a value of -0.025 becomes -25; halves round away from zero, so 2.5 gives 3.
  double whole = std::round(static_cast<double>(value) * scale);
  // Rounding -0.3 gives -0.0, which compares equal to 0.0, so the assignment drops the sign.
  if (whole == 0.0) whole = 0.0;  // no "-0"
  return engine::format_message(engine::tr("shop", format), {services::Culture::current().f0(whole)});
}

void SliderValue::on_update() {
  engine::Slider* s = slider.get();
  engine::Text* t = text.get();
  if (!s || !t) return;
  std::string now = shown(s->value());
  // The text is assigned only when it differs.
  if (t->text != now) t->text = std::move(now);
}

const engine::FieldTable* SliderValue::fields() const {
  using engine::FieldTable;
  using T = SliderValue;
  static const FieldTable table("SliderValue", {
                                                   FieldTable::field<T>("slider", &T::slider, "Slider"),
                                                   FieldTable::field<T>("text", &T::text, "Text"),
                                                   FieldTable::field<T>("scale", &T::scale),
                                                   FieldTable::message(FieldTable::field<T>("format", &T::format), "shop"),
                                               });
  return &table;
}

}  // namespace game
