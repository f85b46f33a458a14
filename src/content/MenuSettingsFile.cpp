/*
 * Builds the menu's settings from menu.json, the customisation file and the garage's car files. A
 * fault in one source does not stop the others. parse_menu_settings checks menu.json's content
 * without touching the disk; load_menu_settings then takes over its whole result, so that step has
 * to come before the customisation and car data are filled in, or they would be overwritten. The
 * bars are worked out last, because each is a share of the best car's value.
 */
#include "content/MenuSettingsFile.h"

#include <algorithm>
#include <fstream>

#include "content/CarLibrary.h"
#include "content/CustomsFile.h"
#include "engine/Log.h"

namespace content {
namespace {

std::string field_error(const std::string& file, const char* field, const std::string& problem) {
  return file + ": field '" + field + "': " + problem;
}

// Bars of a stats sheet as shares of the best car: acceleration from force per mass,
// handling from steering lock times tyre grip.
void fill_bars(std::vector<game::CarStats>& cars, const std::vector<engine::CarDefinition>& defs) {
  // Two passes: the best values must be known before a share can be taken. Cars with force per
  // mass of 4 and 8 get acceleration bars of 0.5 and 1. `cars` and `defs` must match index for
  // index.
  float best_push = 0.0f, best_grip = 0.0f;
  for (const auto& d : defs) {
    best_push = std::max(best_push, d.motor_force / d.mass);
    best_grip = std::max(best_grip, d.steer_degrees * d.wheel_friction);
  }
  for (size_t i = 0; i < cars.size(); ++i) {
    cars[i].acceleration = best_push > 0.0f ? defs[i].motor_force / defs[i].mass / best_push : 0.0f;
    cars[i].handling = best_grip > 0.0f ? defs[i].steer_degrees * defs[i].wheel_friction / best_grip : 0.0f;
  }
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

MenuSettingsParse parse_menu_settings(const nlohmann::json& j, const std::string& file) {
  MenuSettingsParse out;
  if (!j.is_object()) {
    out.error = file + ": not a JSON object";
    return out;
  }
  if (auto it = j.find("TotalLevels"); it != j.end()) {
    // Compared as long long, so a number too big for an int is refused before it is narrowed.
    if (it->is_number_integer() && it->get<long long>() >= 1 && it->get<long long>() <= 500)
      out.settings.total_levels = it->get<int>();
    else
      out.error = field_error(file, "TotalLevels", "must be a whole number within 1..500");
  }
  // Skipped once a fault is recorded, so `error` keeps the first one and the prices stay at their
  // defaults.
  if (auto it = j.find("VehicleCurrency"); it != j.end() && out.error.empty()) {
    bool ok = it->is_array() && it->size() >= static_cast<size_t>(kGarageCars);
    std::vector<int> prices;
    if (ok)
      for (const auto& p : *it) {
        if (!p.is_number_integer() || p.get<long long>() < 0 || p.get<long long>() > 2147483647LL) ok = false;
        else prices.push_back(p.get<int>());
      }
    if (ok && prices.front() != 0) ok = false;  // car 0 is always owned: it cannot have a price
    if (ok)
      out.settings.car_prices = std::move(prices);
    else
      out.error = field_error(file, "VehicleCurrency",
                              "must list at least " + std::to_string(kGarageCars) +
                                  " prices of 0 coins or more, the first one 0");
  }
  return out;
}

game::MenuSettings load_menu_settings(const std::filesystem::path& assets) {
  const std::string file = (assets / "settings" / "menu.json").string();
  game::MenuSettings settings;
  std::ifstream in(file);
  if (!in) {
    engine::log("menu settings: cannot read " + file + "; using the default prices");
  } else {
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    // A file that is not JSON gives default settings plus an error, so both outcomes go through
    // the same logging and assignment below.
    MenuSettingsParse parsed = j.is_discarded() ? MenuSettingsParse{{}, file + ": not valid JSON"}
                                                : parse_menu_settings(j, file);
    if (!parsed.error.empty()) engine::log("menu settings: " + parsed.error + "; using the defaults for it");
    settings = std::move(parsed.settings);
  }

  // The customisation shop's prices and slider ranges; without them it sells nothing.
  if (auto customs = read_customs_file(customs_file(assets)); customs.ok())
    settings.customs = std::move(customs.settings);
  else
    engine::log("menu settings: " + customs.error + "; the customisation shop sells nothing");

  CarLibrary cars(assets / "cars");
  std::vector<engine::CarDefinition> defs;
  for (int n = 1; n <= kGarageCars; ++n) {
    CarParse car = cars.load(n);
    game::CarStats stats;
    if (car.ok()) {
      stats.name = upper(car.car.definition.name);
      stats.style = upper(car.car.style);
      stats.top_speed_kmh = car.car.definition.max_forward_kmh;
    } else {
      stats.name = "CAR " + std::to_string(n);
    }
    // A car that fails to load still adds an entry, which keeps `defs` in step with settings.cars
    // for fill_bars.
    defs.push_back(car.ok() ? car.car.definition : engine::CarDefinition{});
    settings.cars.push_back(std::move(stats));
  }
  fill_bars(settings.cars, defs);
  return settings;
}

}  // namespace content
