// The garage's swipe surface behind its buttons: a press on it switches the garage
// camera's orbiting on, the release switches it off (garageOrbit::isDrag).
#pragma once

#include "engine/Ref.h"
#include "engine/ui/PointerHandler.h"

namespace game {

class garageOrbit;

class OrbitTouchArea : public engine::PointerHandler {
 public:
  engine::Ref<garageOrbit> orbit;
  void on_pointer_down(const engine::PointerEvent&) override;
  void on_pointer_up(const engine::PointerEvent&) override;
  bool takes_drags() const override { return true; }
  const engine::FieldTable* fields() const override;
};

}  // namespace game
