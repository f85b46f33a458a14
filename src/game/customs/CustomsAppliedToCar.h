// Dresses the car in play as the player configured it in the garage. On its first
// frame it schedules init 0.0125 s later, which reads the selected car's chosen values
// (camber front and rear, ride height, spoiler, rims, parking sensor) and applies them
// to the car in play: the wheel colliders' camber, the body joint's connected anchor,
// the centre of mass lowered with the body, the chosen spoiler and rim variants and the
// sensor object. It runs once per car and writes nothing back; outside the gameplay
// scene (a garage car built from the same template) it does nothing.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/customs/CarCustoms.h"

namespace engine {
class CarController;
class SceneObject;
}  // namespace engine

namespace game {

class CustomsAppliedToCar : public engine::Component {
 public:
  // Seconds of game time from the first frame to init.
  static constexpr float kDelaySeconds = 0.0125f;

  // The values applied, set by init.
  float FrontCambers = 0.0f;
  float RearCambers = 0.0f;
  float dropLevel = kDefaultDropLevel;
  int SpoilerValue = 0;
  // The car's spoiler holder; its children are the spoiler variants in the shop's order.
  engine::Ref<engine::SceneObject> Spoiler;
  int RimValue = 0;
  // The car's parking-sensor object, shown only while the selected car owns the sensor.
  engine::Ref<engine::SceneObject> Sensor;
  // The slider ranges of the shop (from its settings); stored values outside them are clamped.
  CustomsLimits limits;

  // Schedules init.
  void on_start() override;
  // Reads the selected car's values and dresses the car (see the header comment).
  void init();

  const engine::MethodTable* methods() const override;

 private:
  // The car in play (the level manager's); null outside the gameplay scene.
  engine::SceneObject* car() const;
  engine::CarController* controller() const;
  void SetCamberForFrontWheels();
  void SetCamberForRearWheels();
  void SetDropLevel();
  void SetSpoiler();
  void SetRim();
  void SetSensor();
};

}  // namespace game
