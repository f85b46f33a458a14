/*
 * Checks a wheel's numeric fields one after another and stops at the first bad one, leaving a
 * single message with the field, its rule and the value.
 */
#include "vehicle/WheelCollider.h"

#include <cmath>
#include <cstdio>

namespace engine {
namespace {

std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

// Writes `why` only on failure, so a wheel that passes leaves the caller's string as it was.
bool check(bool ok, const char* field, const char* rule, float v, std::string& why) {
  if (ok) return true;
  why = std::string("WheelCollider.") + field + " must be " + rule + ", got " + number(v);
  return false;
}

}  // namespace

bool validate_wheel_collider(const WheelCollider& w, std::string& why) {
  // Infinity would pass a plain v > 0, so isfinite is tested as well; NaN fails both.
  auto positive = [&](const char* f, float v) { return check(std::isfinite(v) && v > 0.0f, f, "> 0", v, why); };
  auto non_negative = [&](const char* f, float v) { return check(std::isfinite(v) && v >= 0.0f, f, ">= 0", v, why); };
  return positive("radius", w.radius) && positive("width", w.width) &&
         positive("suspension_travel", w.suspension_travel) && positive("suspension_stiffness", w.suspension_stiffness) &&
         non_negative("damping", w.damping) && non_negative("friction", w.friction) &&
         check(std::isfinite(w.camber_degrees) && std::abs(w.camber_degrees) <= 30.0f, "camber_degrees",
               "within -30..30", w.camber_degrees, why);
}

}  // namespace engine
