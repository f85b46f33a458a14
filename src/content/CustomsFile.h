// The customisation shop's settings file (assets/settings/customs.json):
//
//   { "front_camber": { "min": -10, "max": 10 },          degrees, within -30..30
//     "rear_camber":  { "min": -10, "max": 10 },
//     "ride_height":  { "min": -0.055, "max": 0.0 },      the body joint's anchor height, metres
//     "front_camber_prices": [...], "rear_camber_prices": [...],
//     "ride_height_prices": [...], "sensor_prices": [...],  one price per car, at least 15
//     "spoiler_prices": [...], "rim_prices": [...] }        one price per variant
//
// Every field is required; prices are whole coins >= 0. The variant lists' lengths are
// the number of spoiler and rim variants every car template carries. A problem is
// reported as "<file>: field '<path>': <problem>".
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "game/customs/CarCustoms.h"
#include "game/customs/CustomsSettings.h"

namespace content {

struct CustomsParse {
  game::CustomsSettings settings;
  std::string error;  // empty when the settings are valid
  bool ok() const { return error.empty(); }
};

// Reads and validates the settings; `file` names them in messages.
CustomsParse parse_customs(const nlohmann::json& j, const std::string& file);
// Reads the settings file (a missing file and bad JSON are errors too).
CustomsParse read_customs_file(const std::filesystem::path& path);
// The limits the settings give the cars: their slider ranges and variant counts.
game::CustomsLimits limits_of(const game::CustomsSettings& settings);
// The settings file of an assets directory: <assets>/settings/customs.json.
std::filesystem::path customs_file(const std::filesystem::path& assets);

}  // namespace content
