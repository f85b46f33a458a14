// The menu's settings file (assets/settings/menu.json) and the garage's stats sheets:
//
//   { "TotalLevels": 500, "VehicleCurrency": [0, 5000, ...] }
//
// "TotalLevels" is 1..500; "VehicleCurrency" holds one price per car (whole coins, 0 or
// more, the first car free). A fault is logged naming the file and the field, and the
// defaults are used. The stats sheets come from the car files themselves.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "game/menu/MenuScene.h"

namespace content {

// The number of garage cars ("Cars/car1" .. "Cars/car15").
inline constexpr int kGarageCars = 15;

struct MenuSettingsParse {
  game::MenuSettings settings;
  std::string error;  // empty when the file was sound
};

// Reads the settings from `j`; `file` names it in messages. Defaults stand for what is faulty.
MenuSettingsParse parse_menu_settings(const nlohmann::json& j, const std::string& file);
// The settings from assets/settings/menu.json and the car files of `assets` (logged faults, defaults).
game::MenuSettings load_menu_settings(const std::filesystem::path& assets);

}  // namespace content
