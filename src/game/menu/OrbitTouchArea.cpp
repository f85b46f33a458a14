/*
 * Passes a press and its release on to the garageOrbit that orbit refers to, as isDrag(1) and
 * isDrag(0); while the reference is empty, both events do nothing.
 */
#include "game/menu/OrbitTouchArea.h"

#include "engine/FieldTable.h"
#include "game/menu/garageOrbit.h"

namespace game {

void OrbitTouchArea::on_pointer_down(const engine::PointerEvent&) {
  if (garageOrbit* o = orbit.get()) o->isDrag(1);
}

void OrbitTouchArea::on_pointer_up(const engine::PointerEvent&) {
  if (garageOrbit* o = orbit.get()) o->isDrag(0);
}

const engine::FieldTable* OrbitTouchArea::fields() const {
  static const engine::FieldTable table(
      "OrbitTouchArea", {engine::FieldTable::field<OrbitTouchArea>("orbit", &OrbitTouchArea::orbit, "garageOrbit")});
  return &table;
}

}  // namespace game
