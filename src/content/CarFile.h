// The car file format (assets/cars/carN.json) and its validation. Every field is
// required; sizes in metres, mass in kg, forces in N, colours "#RRGGBB":
//
//   { "car": 1, "name": "Patrol Sedan", "style": "sedan",
//     "body":     { "length": 4.6, "width": 1.84, "height": 0.7, "corner_radius": 0.06, "ground_clearance": 0.22 },
//     "cabin":    { "length": 2.3, "width": 1.6, "height": 0.56, "offset": -0.2 },
//     "wheels":   { "wheelbase": 2.7, "track": 1.56, "radius": 0.34, "width": 0.24, "suspension_travel": 0.18,
//                   "suspension_stiffness": 40, "suspension_damping": 4.5, "friction": 2.2, "camber_degrees": 0 },
//     "mass": 1250, "center_of_mass_height": 0.35,
//     "engine":   { "max_forward_kmh": 30, "max_reverse_kmh": 15, "motor_force": 4200, "brake_force": 9000 },
//     "steering": { "lock_degrees": 38, "speed": 3.0 },
//     "colours":  { "body": "#1B2A4A", "livery": "#FFFFFF", "glass": "#1F2838", "light_bar": "#2A2B30" },
//     "livery":   { "stripe": true, "light_bar": true },
//     "variants": { "rims": 3, "spoilers": 3 } }
//
// Besides each field's own range, a car must fit the levels: at most 2.0 m wide and
// 5.2 m long, its body high enough to pass over speed bumps and the bay's finish
// trigger, low enough that kerbs reach it. A problem is reported as
// "<file>: field '<path>': <problem>" and refuses the car.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "vehicle/CarDefinition.h"

namespace content {

// A car as its file gives it: the vehicle package's definition plus the file's own fields.
struct CarSpec {
  int number = 0;     // 1.., matches the file name
  std::string style;  // "sedan", "van", ... (the garage's words)
  engine::CarDefinition definition;
};

struct CarParse {
  CarSpec car;
  std::string error;  // empty when the car is valid
  bool ok() const { return error.empty(); }
};

// The body's lowest and highest allowed ground clearance, metres (see LevelPieces.h).
inline constexpr float kMinGroundClearance = 0.18f;
inline constexpr float kMaxGroundClearance = 0.3f;

// Reads and validates a car; `file` names it in messages; `expected_number` (when set)
// must match its "car" field.
CarParse parse_car(const nlohmann::json& j, std::string_view file, std::optional<int> expected_number);
// Reads a car file from disk (missing file and bad JSON are errors too).
CarParse read_car_file(const std::string& path, std::optional<int> expected_number);

}  // namespace content
