/*
 * Keeps a camera orbit as two angles and two velocities, and rebuilds the local rotation and
 * position from them each frame, without reading the transform back. Swipes feed the velocities,
 * the velocities feed the angles, and the idle turn acts on the angles directly. on_start has to
 * set the angles before the first update, and on_disable writes them under the keys on_start
 * reads.
 */
#include "game/menu/garageOrbit.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/FieldTable.h"
#include "engine/SceneObject.h"
#include "engine/store/KeyValueStore.h"
#include "game/settings/PlayerSettings.h"

namespace game {
namespace {

// t is limited to 0..1, so a long frame ends exactly on b instead of overshooting: from 10 to 0, t
// = 1.5 gives 0, not -5.
float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

}  // namespace

void garageOrbit::on_start() {
  if (saveEn) {
    if (const engine::KeyValueStore* store = engine().store()) {
      // The preset angles are replaced only when a stored one exists, so they still apply on a
      // first run.
      if (store->has(setting::orbit_pitch)) defaultAngle.x = PlayerSettings::get_float(store, setting::orbit_pitch);
      if (store->has(setting::orbit_yaw)) defaultAngle.y = PlayerSettings::get_float(store, setting::orbit_yaw);
      tDistance = PlayerSettings::get_float(store, setting::orbit_distance);
    }
  }
  orbitEn = false;
  rotationYAxis = defaultAngle.y;
  rotationXAxis = defaultAngle.x;
}

void garageOrbit::on_update() {
  if (!target) return;
  const float dt = engine().time().delta();
  isRotate = true;
  const auto& touches = engine().input().touches();
  // Exactly one moving finger counts; a resting finger, two fingers or orbiting switched off all
  // leave the idle turn running.
  if (orbitEn && touches.size() == 1 && touches[0].phase == engine::TouchPhase::Moved) {
    // At xSpeed 120 and 60 frames a second, a move of 10 adds 10 * 120 / 60 * 0.025 = 0.5 degrees
    // per frame.
    velocityX += touches[0].delta.x * xSpeed * dt * 0.025f;
    velocityY += touches[0].delta.y * ySpeed * dt * 0.025f;
    isRotate = false;
  }
  rotationYAxis += velocityX;
  rotationXAxis -= velocityY;
  rotationXAxis = ClampAngle(rotationXAxis, yMinLimit, yMaxLimit);
  if (isRotate) {
    rotationYAxis += kIdleTurn * dt;
    // The target is the pitch itself clamped to the idle band, so a pitch already inside stays
    // put. From 80 the target is 25, and a frame of 1/60 s moves it about 0.9 degrees.
    rotationXAxis = lerp(rotationXAxis, ClampAngle(rotationXAxis, kIdlePitchMin, kIdlePitchMax), dt);
  }
  const engine::Quat rotation = engine::euler_degrees(engine::Vec3(rotationXAxis, rotationYAxis, 0.0f));
  // The same rotation turns both the camera and its offset, so the pivot keeps its place in the
  // view at every angle.
  const engine::Vec3 position = rotation * engine::Vec3(offset.x, offset.y, offset.z - distance);
  transform().set_local_rotation(rotation);
  transform().set_local_position(position);
  // Damping comes after the velocities were applied, so a swipe has its full effect in its own
  // frame.
  velocityX = lerp(velocityX, 0.0f, dt * smoothTime);
  velocityY = lerp(velocityY, 0.0f, dt * smoothTime);
}

void garageOrbit::on_disable() {
  if (!saveEn) return;
  if (engine::KeyValueStore* store = engine().store()) {
    PlayerSettings::put_float(store, setting::orbit_pitch, rotationXAxis);
    PlayerSettings::put_float(store, setting::orbit_yaw, rotationYAxis);
    PlayerSettings::put_float(store, setting::orbit_distance, tDistance);
  }
}

// Only new swipes are gated; a turn already running on decays as usual.
void garageOrbit::isDrag(int value) { orbitEn = value != 0; }

float garageOrbit::ClampAngle(float angle, float min, float max) {
  // One turn at most is removed: with limits -20..80, 400 becomes 40, but 800 becomes 440 and ends
  // at 80.
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return std::clamp(angle, min, max);
}

const engine::MethodTable* garageOrbit::methods() const {
  static const engine::MethodTable table("garageOrbit", {engine::MethodTable::method("isDrag", &garageOrbit::isDrag)});
  return &table;
}

const engine::FieldTable* garageOrbit::fields() const {
  using engine::FieldTable;
  using T = garageOrbit;
  static const FieldTable table("garageOrbit", {
                                                   FieldTable::field<T>("offset", &T::offset),
                                                   FieldTable::field<T>("target", &T::target),
                                                   FieldTable::field<T>("distance", &T::distance),
                                                   FieldTable::field<T>("xSpeed", &T::xSpeed),
                                                   FieldTable::field<T>("ySpeed", &T::ySpeed),
                                                   FieldTable::field<T>("yMinLimit", &T::yMinLimit),
                                                   FieldTable::field<T>("yMaxLimit", &T::yMaxLimit),
                                                   FieldTable::field<T>("smoothTime", &T::smoothTime),
                                                   FieldTable::field<T>("saveEn", &T::saveEn),
                                                   FieldTable::field<T>("defaultAngle", &T::defaultAngle),
                                               });
  return &table;
}

}  // namespace game
