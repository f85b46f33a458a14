/*
 * Builds the store keys and turns whatever lies under them into a usable number. The readers share
 * one path in double: stored_number settles type and fallback, then clamped settles the range for
 * those that have one. copy_car_customs stays outside that path and moves values as they are,
 * without converting or clamping.
 */
#include "game/customs/CustomsKeys.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cmath>

#include "engine/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/customs/CustomsSettings.h"

namespace game {
namespace {

using Type = engine::KeyValueStore::Type;

void say(std::string_view key, const std::string& what) {
  engine::log("Customs: \"" + std::string(key) + "\" " + what);
}

std::string text_of(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// The number under `key` whichever numeric type holds it, converted to the wanted one
// (floats to integers toward zero); `fallback` when absent, a text or not finite.
double stored_number(const engine::KeyValueStore* store, std::string_view key, double fallback, bool want_int) {
  // A null store is treated like an absent key: the fallback, with no log line.
  switch (store ? store->type_of(key) : Type::None) {
    case Type::None:
      return fallback;
    case Type::Int: {
      const int i = store->get_int(key, 0);
      if (!want_int) say(key, "holds the integer " + std::to_string(i) + "; read as a float");
      return i;
    }
    case Type::Float: {
      const float f = store->get_float(key, 0.0f);
      // Tested before any conversion, because casting a NaN or an infinity to int is undefined.
      if (!std::isfinite(f)) {
        say(key, "holds " + text_of(f) + "; read as " + text_of(fallback));
        return fallback;
      }
      if (!want_int) return f;
      say(key, "holds the float " + text_of(f) + "; read as an integer");
      // Drops the fraction toward zero: -3.7 becomes -3, not -4.
      return std::trunc(f);
    }
    case Type::String:
      break;
  }
  say(key, "holds a text; read as " + text_of(fallback));
  return fallback;
}

double clamped(std::string_view key, double v, double lo, double hi) {
  // Needs lo <= hi, as std::clamp does. The fallback passes through here too, so even an absent
  // key gives a value inside the range.
  const double c = std::clamp(v, lo, hi);
  if (c != v) say(key, "holds " + text_of(v) + ", outside " + text_of(lo) + ".." + text_of(hi) + "; read as " + text_of(c));
  return c;
}

}  // namespace

float SliderRange::clamp(float v) const {
  // std::clamp would hand a NaN straight back, since its comparisons with NaN are false.
  if (std::isnan(v)) return min;
  return std::clamp(v, min, max);
}

std::string customs_key(int car, std::string_view item) {
  return "Vehicle" + std::to_string(car) + std::string(item);
}

std::string customs_key(int car, std::string_view item, int variant) {
  return customs_key(car, item) + std::to_string(variant);
}

void copy_car_customs(const engine::KeyValueStore& from, engine::KeyValueStore& to, int car) {
  auto copy = [&](const std::string& key) {
    switch (from.type_of(key)) {
      // A key missing from the source is skipped, so a value the target already holds under it
      // stays.
      case Type::None: break;
      case Type::Int: to.set_int(key, from.get_int(key, 0)); break;
      case Type::Float: to.set_float(key, from.get_float(key, 0.0f)); break;
      case Type::String: to.set_string(key, from.get_string(key, "")); break;
    }
  };
  for (std::string_view item : {kIsFrontCamber, kFrontCamber, kIsRearCamber, kRearCamber, kIsDropLevel, kDropLevel,
                                kSpoiler, kRim, kSensor})
    copy(customs_key(car, item));
  // As many variants as a car can carry.
  for (int i = 0; i < 8; ++i) {
    // Ownership flags only; the chosen index, under the key without a number, was copied by the
    // loop above.
    copy(customs_key(car, kSpoiler, i));
    copy(customs_key(car, kRim, i));
  }
  copy(std::string(kCustomsTutorialKey));
}

int read_int(const engine::KeyValueStore* store, std::string_view key, int fallback, int lo, int hi) {
  // Clamping comes before the cast so the number fits an int: a stored float of 3e9 is cut to hi
  // first.
  return static_cast<int>(clamped(key, stored_number(store, key, fallback, true), lo, hi));
}

float read_float(const engine::KeyValueStore* store, std::string_view key, float fallback, float lo, float hi) {
  return static_cast<float>(clamped(key, stored_number(store, key, fallback, false), lo, hi));
}

int read_flag(const engine::KeyValueStore* store, std::string_view key) {
  // The full int range leaves an int flag unchanged and still guards the cast against huge floats.
  return read_int(store, key, 0, INT_MIN, INT_MAX);
}

float read_float_flag(const engine::KeyValueStore* store, std::string_view key, float fallback) {
  return static_cast<float>(stored_number(store, key, fallback, false));
}

}  // namespace game
