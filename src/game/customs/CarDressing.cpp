/*
 * Applies camber, ride height, spoiler and rim choices to a car's colliders, joint and child
 * objects. Camber takes two steps: the setters write only to the wheel colliders, and
 * pose_still_wheels then turns the visible wheels to match, so on a car at rest it has to run
 * after them. Spoilers and rims are children of a holder, picked by switching them active or
 * inactive.
 */
#include "game/customs/CarDressing.h"

#include "engine/SceneObject.h"
#include "physics/ConfigurableJoint.h"
#include "vehicle/CarController.h"
#include "vehicle/WheelCollider.h"

namespace game {
namespace {

void set_camber(engine::CarController& car, engine::WheelIndex a, engine::WheelIndex b, float degrees) {
  for (engine::WheelIndex i : {a, b})
    if (engine::WheelCollider* w = car.wheel_colliders[static_cast<size_t>(i)].get()) w->camber_degrees = degrees;
}

// The sign is tested before the cast because a negative index would become a huge size_t.
bool has_child(const engine::SceneObject& holder, int index) {
  return index >= 0 && static_cast<size_t>(index) < holder.child_count();
}

}  // namespace

void set_front_camber(engine::CarController& car, float degrees) {
  set_camber(car, engine::FrontLeft, engine::FrontRight, degrees);
}

void set_rear_camber(engine::CarController& car, float degrees) {
  set_camber(car, engine::RearLeft, engine::RearRight, degrees);
}

void pose_still_wheels(engine::CarController& car) {
  for (size_t i = 0; i < 4; ++i) {
    engine::WheelCollider* w = car.wheel_colliders[i].get();
    engine::SceneObject* visual = car.wheel_transforms[i].get();
    if (!w || !visual) continue;
    const bool left = i == engine::FrontLeft || i == engine::RearLeft;
    // The sign flips between the sides so that the wheels mirror each other: at -5 degrees the
    // left wheel turns by -5 and the right one by +5 about the same axis.
    const float camber = glm::radians(left ? w->camber_degrees : -w->camber_degrees);
    visual->transform().set_local_rotation(glm::angleAxis(camber, engine::kWorldForward));
  }
}

void set_drop_level(engine::SceneObject& car, float height) {
  if (auto* joint = car.get_component_in_children<engine::ConfigurableJoint>(true)) {
    joint->connected_anchor = engine::Vec3(0.0f, height, 0.0f);
    joint->place();
  }
}

// Hiding comes first, so an index with no matching child leaves the holder showing nothing.
void show_only_variant(engine::SceneObject& holder, int index) {
  for (size_t i = 0; i < holder.child_count(); ++i) holder.child(i).set_active(false);
  show_variant(holder, index);
}

void show_variant(engine::SceneObject& holder, int index) {
  if (has_child(holder, index)) holder.child(static_cast<size_t>(index)).set_active(true);
}

void show_rim(engine::CarController& car, int index) {
  engine::SceneObject* front_right = car.wheel_transforms[engine::FrontRight].get();
  const size_t count = front_right ? front_right->child_count() : 0;
  constexpr engine::WheelIndex order[] = {engine::FrontRight, engine::FrontLeft, engine::RearRight, engine::RearLeft};
  // Each wheel's own child count is checked as well, since it may carry fewer children than the
  // front-right one.
  for (size_t i = 0; i < count; ++i)
    for (engine::WheelIndex w : order)
      if (engine::SceneObject* wheel = car.wheel_transforms[w].get(); wheel && i < wheel->child_count())
        wheel->child(i).set_active(false);
  for (engine::WheelIndex w : order)
    if (engine::SceneObject* wheel = car.wheel_transforms[w].get()) show_variant(*wheel, index);
}

}  // namespace game
