/*
 * Turns a template path such as "Cars/car4" into a validated car: the path yields a number, the
 * number a file name, and the file a parsed car, which is wrapped together with the shop's limits.
 * A path or car that fails is logged and gives null, whereas bad shop settings are logged and only
 * replace the limits with default ones.
 */
#include "content/CarLibrary.h"

#include <charconv>

#include "content/CarTemplate.h"
#include "content/CustomsFile.h"
#include "engine/Log.h"

namespace content {

std::filesystem::path CarLibrary::file_of(int number) const {
  return dir_ / ("car" + std::to_string(number) + ".json");
}

CarParse CarLibrary::load(int number) const { return read_car_file(file_of(number).string(), number); }

std::shared_ptr<const engine::Template> CarLibrary::load_template(std::string_view path) const {
  const auto number = car_number(path);
  if (!number) {
    engine::log("car template path not understood: " + std::string(path) + " (expected Cars/car<n>)");
    return nullptr;
  }
  auto parsed = load(*number);
  if (!parsed.ok()) {
    engine::log(parsed.error);
    return nullptr;
  }
  auto t = std::make_shared<CarTemplate>(std::move(parsed.car), customs_limits());
  t->set_path(std::string(path));
  return t;
}

game::CustomsLimits CarLibrary::customs_limits() const {
  auto customs = read_customs_file(customs_file(dir_.parent_path()));
  if (!customs.ok()) {
    engine::log(customs.error + "; cars are played as never customised");
    return {};
  }
  return limits_of(customs.settings);
}

std::optional<int> CarLibrary::car_number(std::string_view path) {
  constexpr std::string_view prefix = "Cars/car";
  if (path.substr(0, prefix.size()) != prefix) return std::nullopt;
  const std::string_view digits = path.substr(prefix.size());
  // At most four digits and no leading zero: "Cars/car04" is refused, so each car has one
  // spelling, and 9999 is the largest number, well within an int.
  if (digits.empty() || digits.size() > 4 || digits[0] == '0') return std::nullopt;
  int n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size() || n < 1) return std::nullopt;
  return n;
}

}  // namespace content
