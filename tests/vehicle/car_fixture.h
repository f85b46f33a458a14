// Test fixture for cars: the physics fixture with flat ground and a car built from a
// definition, driven through the driver override.
#pragma once

#include <functional>

#include "physics/LevelElement.h"
#include "physics/PhysicsFixture.h"
#include "vehicle/CarController.h"
#include "vehicle/CarDefinition.h"
#include "vehicle/WheelCollider.h"

namespace engine::testing {

class CarFixture : public PhysicsFixture {
 protected:
  // Loads flat ground, the car at the origin facing +z, then whatever `extra` builds.
  void load_car(const CarDefinition& def = {}, std::function<void(Engine&)> extra = {}) {
    load([this, def, extra](Engine& e) {
      LevelElement floor;
      floor.kind = LevelElementKind::Plane;
      floor.name = "Ground";
      floor.size = Vec3(400.0f, 0.0f, 400.0f);
      build_level_element(e, floor);
      car_ = &build_car(e, def, nullptr);
      if (extra) extra(e);
    });
    controller_ = car_->get_component<CarController>();
    body_ = car_->get_component<RigidBody>();
    controller_->start_engine();
    seconds(0.5f);  // settle on the suspension
  }
  void drive(float throttle, float brake = 0.0f, float steer = 0.0f) {
    controller_->set_driver_override(DriveInput{throttle, brake, steer});
  }
  // Runs steps until `done` holds or `limit` seconds pass; returns the seconds taken.
  float until(const std::function<bool()>& done, float limit) {
    int n = 0;
    const int max = static_cast<int>(limit / kStep);
    while (n < max && !done()) {
      steps(1);
      ++n;
    }
    return static_cast<float>(n) * kStep;
  }
  Vec3 position() const { return car_->transform().position(); }
  float speed() const { return controller_->speed_kmh(); }

  SceneObject* car_ = nullptr;
  CarController* controller_ = nullptr;
  RigidBody* body_ = nullptr;
};

}  // namespace engine::testing
