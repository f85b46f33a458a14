// What a car wears from the shop: the chosen values of one car index read from the
// store, each clamped to what the shop offers, so that a damaged or hand-edited store
// dresses the car with the nearest valid choice (and logs it) instead of breaking it.
#pragma once

#include "game/customs/CustomsKeys.h"
#include "game/customs/CustomsSettings.h"

namespace engine {
class KeyValueStore;
}

namespace game {

// What may be chosen: the slider ranges and the number of variants of each list. The
// defaults allow only what a car never customised wears.
struct CustomsLimits {
  SliderRange front_camber, rear_camber;
  SliderRange ride_height{kDefaultDropLevel, kDefaultDropLevel};
  int spoilers = 1;  // variants on offer; 0 reads as variant 0 only
  int rims = 1;
};

// The chosen values of a car (the defaults are those of a car never customised).
struct CarCustoms {
  float front_camber = 0.0f;  // degrees, whole
  float rear_camber = 0.0f;   // degrees, whole
  float drop_level = kDefaultDropLevel;
  int spoiler = 0;
  int rim = 0;
  bool sensor = false;
};

// Reads car `car`'s chosen values under the key scheme (ownership keys are not consulted:
// the shop stores a choice only once it is owned).
CarCustoms read_car_customs(const engine::KeyValueStore* store, int car, const CustomsLimits& limits);

// The local height of the car's centre-of-mass object for a ride height: the centre of
// mass goes down with the body, six times as far, within -1..0 metres.
float center_of_mass_height(float drop_level);

}  // namespace game
