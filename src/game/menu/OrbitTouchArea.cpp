#include "game/menu/OrbitTouchArea.h"

#include "game/menu/garageOrbit.h"

namespace game {

void OrbitTouchArea::on_pointer_down(const engine::PointerEvent&) {
  if (garageOrbit* o = orbit.get()) o->isDrag(1);
}

void OrbitTouchArea::on_pointer_up(const engine::PointerEvent&) {
  if (garageOrbit* o = orbit.get()) o->isDrag(0);
}

}  // namespace game
