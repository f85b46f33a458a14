/*
 * Checks a car's numbers and then builds the car from them. The validator runs a chain of checks
 * and hands back the first fault as text, or nullopt when there is none; small helpers test single
 * values and word the message. The builder runs the validator first, swaps in a default definition
 * if it reports a fault, and then makes the rig and hangs the model on it between one begin_build
 * and end_build pair.
 */
#include "vehicle/CarDefinition.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "vehicle/CarModel.h"
#include "vehicle/CarRig.h"

namespace engine {
namespace {

// %g keeps six significant digits and drops trailing zeros, so 0.34f reads "0.34". A value a hair
// past a limit can therefore print the same as the limit.
std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

// The finite test is there for infinity, which would pass v > 0; NaN fails that comparison anyway.
std::optional<std::string> positive(const char* field, float v) {
  if (std::isfinite(v) && v > 0.0f) return std::nullopt;
  return std::string("CarDefinition.") + field + " must be > 0, got " + number(v);
}

std::optional<std::string> non_negative(const char* field, float v) {
  if (std::isfinite(v) && v >= 0.0f) return std::nullopt;
  return std::string("CarDefinition.") + field + " must be >= 0, got " + number(v);
}

// Stops at the first bad channel in index order; the message gives its value but not which channel
// it was.
std::optional<std::string> colour(const char* field, Vec4 c) {
  for (int i = 0; i < 4; ++i)
    if (!std::isfinite(c[i]) || c[i] < 0.0f || c[i] > 1.0f)
      return std::string("CarDefinition.") + field + " must be within 0..1, got " + number(c[i]);
  return std::nullopt;
}

}  // namespace

// The order matters: single values are checked before the rules that compare fields, because a NaN
// makes each comparison false and would slip through them. Only the first fault is reported, so a
// definition with several needs several passes.
std::optional<std::string> validate(const CarDefinition& c) {
  if (c.name.empty()) return "CarDefinition.name must not be empty";
  const std::pair<const char*, float> sizes[] = {
      {"body_length", c.body_length},   {"body_width", c.body_width},
      {"body_height", c.body_height},   {"cabin_length", c.cabin_length},
      {"cabin_width", c.cabin_width},   {"cabin_height", c.cabin_height},
      {"wheelbase", c.wheelbase},       {"track", c.track},
      {"wheel_radius", c.wheel_radius}, {"wheel_width", c.wheel_width},
      {"suspension_travel", c.suspension_travel}, {"suspension_stiffness", c.suspension_stiffness},
      {"mass", c.mass},                 {"max_forward_kmh", c.max_forward_kmh},
      {"max_reverse_kmh", c.max_reverse_kmh}, {"motor_force", c.motor_force},
      {"brake_force", c.brake_force},   {"steer_degrees", c.steer_degrees},
      {"steer_speed", c.steer_speed},
  };
  for (const auto& [field, v] : sizes)
    if (auto f = positive(field, v)) return f;
  // Zero is accepted here, so a car may have square corners or no damping.
  const std::pair<const char*, float> others[] = {{"corner_radius", c.corner_radius},
                                                  {"ground_clearance", c.ground_clearance},
                                                  {"suspension_damping", c.suspension_damping},
                                                  {"wheel_friction", c.wheel_friction},
                                                  {"center_of_mass_height", c.center_of_mass_height}};
  for (const auto& [field, v] : others)
    if (auto f = non_negative(field, v)) return f;
  // The offsets are signed, so only NaN and infinity are refused here.
  if (!std::isfinite(c.cabin_offset)) return "CarDefinition.cabin_offset must be finite";
  if (!std::isfinite(c.body_anchor_height)) return "CarDefinition.body_anchor_height must be finite";
  if (!std::isfinite(c.center_of_mass_offset)) return "CarDefinition.center_of_mass_offset must be finite";
  if (!std::isfinite(c.camber_degrees) || std::abs(c.camber_degrees) > 30.0f)
    return "CarDefinition.camber_degrees must be within -30..30, got " + number(c.camber_degrees);
  if (c.steer_degrees >= 60.0f) return "CarDefinition.steer_degrees must be below 60, got " + number(c.steer_degrees);
  // Rounding takes the radius from both ends of a side. With the default body the smallest side is
  // 0.7, so the radius must stay below 0.35.
  if (c.corner_radius * 2.0f >= std::min({c.body_width, c.body_height, c.body_length}))
    return "CarDefinition.corner_radius must be below half the smallest body size, got " + number(c.corner_radius);
  if (c.wheelbase >= c.body_length)
    return "CarDefinition.wheelbase must be shorter than body_length (" + number(c.body_length) + "), got " +
           number(c.wheelbase);
  if (c.track > c.body_width)
    return "CarDefinition.track must not exceed body_width (" + number(c.body_width) + "), got " + number(c.track);
  if (c.cabin_width > c.body_width)
    return "CarDefinition.cabin_width must not exceed body_width (" + number(c.body_width) + "), got " +
           number(c.cabin_width);
  // The absolute offset tests the cabin end nearest to a body end, whichever way it is shifted.
  // Defaults: 0.2 + 1.15 = 1.35, within the half length of 2.3.
  if (std::abs(c.cabin_offset) + c.cabin_length * 0.5f > c.body_length * 0.5f)
    return "CarDefinition.cabin_length and cabin_offset put the cabin past the body's ends";
  if (c.ground_clearance >= 2.0f * c.wheel_radius)
    return "CarDefinition.ground_clearance must be below the wheel diameter (" + number(2.0f * c.wheel_radius) +
           "), got " + number(c.ground_clearance);
  if (c.max_reverse_kmh > c.max_forward_kmh)
    return "CarDefinition.max_reverse_kmh must not exceed max_forward_kmh (" + number(c.max_forward_kmh) +
           "), got " + number(c.max_reverse_kmh);
  for (auto [field, v] : {std::pair{"body_colour", c.body_colour}, std::pair{"livery_colour", c.livery_colour},
                          std::pair{"glass_colour", c.glass_colour}, std::pair{"light_bar_colour", c.light_bar_colour}})
    if (auto f = colour(field, v)) return f;
  if (c.rim_variants < 1 || c.rim_variants > 8)
    return "CarDefinition.rim_variants must be within 1..8, got " + std::to_string(c.rim_variants);
  const CarShape& sh = c.shape;
  struct Range {
    const char* field;
    float v, lo, hi;
  };
  // Both bounds are inclusive. Arch and bumper have a lower bound above zero, so unlike the others
  // they can't be switched off with 0.
  const Range shape[] = {{"shape.bonnet_drop", sh.bonnet_drop, 0.0f, 0.15f},
                         {"shape.boot_drop", sh.boot_drop, 0.0f, 0.15f},
                         {"shape.plan_round", sh.plan_round, 0.0f, 0.4f},
                         {"shape.section_round", sh.section_round, 0.0f, 1.0f},
                         {"shape.side_bulge", sh.side_bulge, 0.0f, 0.02f},
                         {"shape.windscreen_rake", sh.windscreen_rake, 0.0f, 1.5f},
                         {"shape.rear_rake", sh.rear_rake, 0.0f, 1.5f},
                         {"shape.tumblehome", sh.tumblehome, 0.0f, 0.25f},
                         {"shape.window_line", sh.window_line, 0.0f, 0.6f},
                         {"shape.arch", sh.arch, 1.02f, 1.4f},
                         {"shape.bumper", sh.bumper, 0.05f, 0.4f},
                         {"shape.roof_crown", sh.roof_crown, 0.0f, 0.06f}};
  for (const Range& r : shape)
    if (!std::isfinite(r.v) || r.v < r.lo || r.v > r.hi)
      return std::string("CarDefinition.") + r.field + " must be within " + number(r.lo) + ".." + number(r.hi) +
             ", got " + number(r.v);
  // Zero is valid here, unlike for rims, where one variant has to show.
  if (c.spoiler_variants < 0 || c.spoiler_variants > 6)
    return "CarDefinition.spoiler_variants must be within 0..6, got " + std::to_string(c.spoiler_variants);
  return std::nullopt;
}

// One fault replaces the whole definition, not just the bad field; the requested name survives
// only in the log. The fallback isn't validated, so changed defaults must still meet the rules
// above. It is a local that ends with this call.
SceneObject& build_car(Engine& e, const CarDefinition& requested, SceneObject* parent) {
  CarDefinition fallback;
  const CarDefinition* d = &requested;
  if (auto fault = validate(requested)) {
    log("car \"" + requested.name + "\" built with the default car: " + *fault);
    d = &fallback;
  }
  e.begin_build();  // components start once the whole car exists
  SceneObject& root = build_car_rig(e, *d, parent);
  build_car_model(root, *d);
  e.end_build();
  return root;
}

}  // namespace engine
