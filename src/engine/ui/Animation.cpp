/*
 * Adds up frame time on each update and turns the total into a size factor whenever scale() is
 * called.
 */
#include "engine/ui/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/FieldTable.h"

namespace engine {

void Animation::on_update() { time_ += engine().time().delta(); }

float Animation::scale() const {
  if (!active_and_enabled()) return 1.0f;
  // Swings between 0.96 and 1.04 about every 1.57 s; any other kind gets the pop curve below.
  if (kind == "pulse") return 1.0f + 0.04f * std::sin(time_ * 4.0f);
  // "pop": overshoot to 1.08 and settle at 1 within 0.4 s.
  float t = std::clamp(time_ / 0.4f, 0.0f, 1.0f);
  return 1.0f + 0.08f * std::sin(t * 3.14159265f);
}

}  // namespace engine

namespace engine {

const FieldTable* Animation::fields() const {
  static const FieldTable table("Animation", {FieldTable::field<Animation>("kind", &Animation::kind)});
  return &table;
}

}  // namespace engine
