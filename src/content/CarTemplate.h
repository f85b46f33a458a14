// A car as a template: the vehicle package builds the car from its definition, then
// the game's parts go on it: the car body rules (game::VehicleBody) with the parking
// sensor's looping beep, the body material and the brake and reverse glows; the light
// bar's siren (game::gyro) with red and blue emission maps and flares; and a finish
// probe, a small dark plate under the middle of the car that alone reaches down to
// the bay's low "Finish" trigger, so a car wins only with its middle over the bay's;
// and the shop's dressing (game::CustomsAppliedToCar) with the spoiler holder, the
// parking sensor and the shop's slider ranges.
#pragma once

#include "content/CarFile.h"
#include "engine/Templates.h"
#include "game/customs/CarCustoms.h"

namespace content {

// The finish probe's footprint (metres across, square) and its lowest point above the ground.
inline constexpr float kFinishProbeSize = 0.2f;
inline constexpr float kFinishProbeBottom = 0.08f;

class CarTemplate : public engine::Template {
 public:
  // `car` must be valid (see parse_car); `customs` bounds what the car may wear from the shop.
  explicit CarTemplate(CarSpec car, game::CustomsLimits customs = {})
      : car_(std::move(car)), customs_(customs) {}
  engine::SceneObject& build(engine::Engine& engine, engine::SceneObject* parent) const override;
  // The car this template builds.
  const CarSpec& car() const { return car_; }

 private:
  CarSpec car_;
  game::CustomsLimits customs_;
};

}  // namespace content
