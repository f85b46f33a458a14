// The cars on disk: "Cars/carN" is the file cars/carN.json in the assets directory.
// Loading reads and validates the file; an invalid car logs one line naming the file
// and the field, and its template is null.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "content/CarFile.h"
#include "engine/Templates.h"
#include "game/customs/CarCustoms.h"

namespace content {

class CarLibrary {
 public:
  // Cars are read from `cars_dir` (normally assets_dir() / "cars").
  explicit CarLibrary(std::filesystem::path cars_dir) : dir_(std::move(cars_dir)) {}

  // The file of car `number` (1-based, as in "Cars/car1").
  std::filesystem::path file_of(int number) const;
  // Reads and validates car `number`; the error names the file and the field.
  CarParse load(int number) const;
  // The template loader for the "Cars/" prefix: null (with a log line) for a bad path or car.
  std::shared_ptr<const engine::Template> load_template(std::string_view path) const;

  // What the cars may wear from the shop: its settings beside the cars (settings/customs.json).
  game::CustomsLimits customs_limits() const;

  // 4 for "Cars/car4"; nullopt for anything else.
  static std::optional<int> car_number(std::string_view path);

 private:
  std::filesystem::path dir_;
};

}  // namespace content
