/*
 * Dresses the car in play from the stored choices of the selected vehicle. init first narrows the
 * limits to the variants the car really has, copies the values read within them into the
 * component's fields, and then runs the Set methods. Those take their values from the fields and
 * look up the car or its controller afresh, so the fields must be filled first; the sensor flag
 * alone is read from the store in its own step. Without a car init ends at once, while a missing
 * part skips just the step that needs it.
 */
#include "game/customs/CustomsAppliedToCar.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/store/KeyValueStore.h"
#include "game/customs/CarDressing.h"
#include "game/play/GameManager.h"
#include "game/state/SaveData.h"
#include "vehicle/CarController.h"

namespace game {

void CustomsAppliedToCar::on_start() { invoke(&CustomsAppliedToCar::init, kDelaySeconds); }

engine::SceneObject* CustomsAppliedToCar::car() const {
  GameManager* manager = GameManager::_instance.get();
  return manager ? manager->_vehicles.get() : nullptr;
}

engine::CarController* CustomsAppliedToCar::controller() const {
  engine::SceneObject* in_play = car();
  return in_play ? in_play->get_component_in_children<engine::CarController>(true) : nullptr;
}

void CustomsAppliedToCar::init() {
  if (!car()) return;
  const int selected = SaveData::Vehicle_Selected();
  // The variant lists are as long as the car's own, whatever the settings say.
  CustomsLimits on_car = limits;
  // With limits for 6 spoilers and a holder of 4 children, min gives 4, so the limit never
  // promises a variant the holder lacks. Without a holder the limit from the settings stands.
  if (const engine::SceneObject* holder = Spoiler.get())
    on_car.spoilers = std::min(on_car.spoilers, static_cast<int>(holder->child_count()));
  // The children of the front right wheel alone are counted; that number stands for the rims of
  // the whole car.
  if (engine::CarController* c = controller())
    if (const engine::SceneObject* wheel = c->wheel_transforms[engine::FrontRight].get())
      on_car.rims = std::min(on_car.rims, static_cast<int>(wheel->child_count()));
  const CarCustoms chosen = read_car_customs(engine().store(), selected, on_car);
  FrontCambers = chosen.front_camber;
  RearCambers = chosen.rear_camber;
  dropLevel = chosen.drop_level;
  SpoilerValue = chosen.spoiler;
  RimValue = chosen.rim;

  if (engine::CarController* c = controller())
    if (engine::SceneObject* com = c->center_of_mass.get()) {
      // Only the height changes; x and z keep the template's values. dropLevel must already hold
      // the chosen value here.
      engine::Vec3 p = com->transform().local_position();
      p.y = center_of_mass_height(dropLevel);
      com->transform().set_local_position(p);
    }
  SetCamberForFrontWheels();
  SetCamberForRearWheels();
  SetDropLevel();
  SetSpoiler();
  SetRim();
  SetSensor();
}

void CustomsAppliedToCar::SetCamberForFrontWheels() {
  if (engine::CarController* c = controller()) set_front_camber(*c, FrontCambers);
}

void CustomsAppliedToCar::SetCamberForRearWheels() {
  if (engine::CarController* c = controller()) set_rear_camber(*c, RearCambers);
}

void CustomsAppliedToCar::SetDropLevel() {
  if (engine::SceneObject* in_play = car()) set_drop_level(*in_play, dropLevel);
}

void CustomsAppliedToCar::SetSpoiler() {
  if (engine::SceneObject* holder = Spoiler.get()) show_variant(*holder, SpoilerValue);
}

void CustomsAppliedToCar::SetRim() {
  if (engine::CarController* c = controller()) show_rim(*c, RimValue);
}

void CustomsAppliedToCar::SetSensor() {
  // Exactly 1 counts as owned; any other number hides the sensor.
  if (engine::SceneObject* sensor = Sensor.get())
    sensor->set_active(read_flag(engine().store(), customs_key(SaveData::Vehicle_Selected(), kSensor)) == 1);
}

const engine::MethodTable* CustomsAppliedToCar::methods() const {
  using engine::MethodTable;
  // The table is built on the first call and shared by all instances.
  static const MethodTable table("CustomsAppliedToCar", {MethodTable::method("init", &CustomsAppliedToCar::init)});
  return &table;
}

}  // namespace game
