/*
 * Builds the saved look of one car by reading a per-car key for each choice, giving the read
 * helpers a fallback and the permitted range, and separately derives a centre-of-mass height from
 * a ride height.
 */
#include "game/customs/CarCustoms.h"

#include <algorithm>
#include <cmath>

#include "engine/store/KeyValueStore.h"

namespace game {
namespace {

// The whole degrees a camber slider can save: its range truncated toward zero.
int whole_min(const SliderRange& r) { return static_cast<int>(std::ceil(r.min)); }
int whole_max(const SliderRange& r) { return static_cast<int>(std::floor(r.max)); }

}  // namespace

CarCustoms read_car_customs(const engine::KeyValueStore* store, int car, const CustomsLimits& limits) {
  CarCustoms c;
  const auto& fc = limits.front_camber;
  const auto& rc = limits.rear_camber;
  c.front_camber = static_cast<float>(read_int(store, customs_key(car, kFrontCamber), 0, whole_min(fc), whole_max(fc)));
  c.rear_camber = static_cast<float>(read_int(store, customs_key(car, kRearCamber), 0, whole_min(rc), whole_max(rc)));
  c.drop_level = read_float(store, customs_key(car, kDropLevel), kDefaultDropLevel, limits.ride_height.min,
                            limits.ride_height.max);
  // Variant indices start at 0, so five spoilers allow 0..4; max keeps the upper bound at 0 when
  // the list is empty.
  c.spoiler = read_int(store, customs_key(car, kSpoiler), 0, 0, std::max(0, limits.spoilers - 1));
  c.rim = read_int(store, customs_key(car, kRim), 0, 0, std::max(0, limits.rims - 1));
  c.sensor = read_flag(store, customs_key(car, kSensor)) == 1;
  return c;
}

// A drop level of -0.1 gives -0.6, -0.2 would give -1.2 but stops at -1, and a positive level
// gives 0.
float center_of_mass_height(float drop_level) { return std::clamp(drop_level * 6.0f, -1.0f, 0.0f); }

}  // namespace game
