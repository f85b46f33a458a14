// The customisation shop's settings (assets/settings/customs.json): the range of each
// wheel-setting slider and the prices. Wheel-setting and sensor prices are per car
// index; spoiler and rim prices are per variant index, and their count is the number
// of variants every car template carries.
#pragma once

#include <vector>

namespace game {

// A slider's range, inclusive.
struct SliderRange {
  float min = 0.0f;
  float max = 0.0f;
  // `v` within the range (NaN gives the lower end).
  float clamp(float v) const;
};

struct CustomsSettings {
  SliderRange front_camber;  // degrees
  SliderRange rear_camber;   // degrees
  SliderRange ride_height;   // height of the body joint's connected anchor, metres
  std::vector<int> FrontCamberPrice, RearCamberPrice, heightPrice, sensorPrice;  // by car index
  std::vector<int> spoilerPrice, rimPrice;                                         // by variant index

  int spoiler_variants() const { return static_cast<int>(spoilerPrice.size()); }
  int rim_variants() const { return static_cast<int>(rimPrice.size()); }
};

}  // namespace game
