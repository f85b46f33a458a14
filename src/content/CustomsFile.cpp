/*
 * Turns the shop's JSON settings into game::CustomsSettings and derives from them the limits for
 * the cars. read_customs_file loads and parses the text, then hands it to parse_customs, whose
 * helpers range and prices share one FieldReader. Reading goes on after a problem, but the reader
 * keeps just the first one, which becomes the result's error. The settings may then be half
 * filled, so ok() has to be checked before they are used.
 */
#include "content/CustomsFile.h"

#include <fstream>
#include <sstream>

#include "content/FieldReader.h"
#include "game/play/GameManager.h"
#include "services/JsonText.h"

namespace content {
namespace {

using nlohmann::json;

constexpr int kMaxPrice = 1000000000;

game::SliderRange range(FieldReader& r, const json& j, const char* key, float lo, float hi) {
  game::SliderRange out;
  const json* o = r.object(j, key, key);
  if (!o) return out;
  out.min = r.number(*o, "min", FieldReader::join(key, "min"), lo, hi);
  out.max = r.number(*o, "max", FieldReader::join(key, "max"), lo, hi);
  // Compared only when both ends were read, since a fallback value would make the order
  // meaningless; equal ends pass.
  if (r.ok() && out.min > out.max) r.fail(FieldReader::join(key, "max"), "must not be below min");
  return out;
}

std::vector<int> prices(FieldReader& r, const json& j, const char* key, size_t min_count, size_t max_count) {
  std::vector<int> out;
  const json* list = r.array(j, key, key);
  if (!list) return out;
  if (list->size() < min_count || list->size() > max_count) {
    r.fail(key, "needs " + std::to_string(min_count) + ".." + std::to_string(max_count) + " prices, has " +
                    std::to_string(list->size()));
    return out;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const json& p = (*list)[i];
    // A price written as 5.0 is refused too, because JSON holds it as a float. The range is tested
    // as long long before narrowing: kMaxPrice fits an int, so the get<int> below loses nothing.
    if (!p.is_number_integer() || p.get<long long>() < 0 || p.get<long long>() > kMaxPrice) {
      r.fail(FieldReader::index(key, i), "expected whole coins within 0.." + std::to_string(kMaxPrice));
      return out;
    }
    out.push_back(p.get<int>());
  }
  return out;
}

}  // namespace

CustomsParse parse_customs(const json& j, const std::string& file) {
  FieldReader r(file);
  CustomsParse out;
  game::CustomsSettings& s = out.settings;
  if (!j.is_object()) {
    out.error = file + ": expected an object";
    return out;
  }
  s.front_camber = range(r, j, "front_camber", -30.0f, 30.0f);
  s.rear_camber = range(r, j, "rear_camber", -30.0f, 30.0f);
  s.ride_height = range(r, j, "ride_height", -0.2f, 0.1f);
  constexpr size_t cars = game::GameManager::kCarCount;
  // Lists priced per car may be longer than the car count but not shorter, so each car index has a
  // price.
  s.FrontCamberPrice = prices(r, j, "front_camber_prices", cars, 1000);
  s.RearCamberPrice = prices(r, j, "rear_camber_prices", cars, 1000);
  s.heightPrice = prices(r, j, "ride_height_prices", cars, 1000);
  s.sensorPrice = prices(r, j, "sensor_prices", cars, 1000);
  // As many variants as a car can carry (see CarDefinition).
  s.spoilerPrice = prices(r, j, "spoiler_prices", 1, 6);
  s.rimPrice = prices(r, j, "rim_prices", 1, 8);
  out.error = r.error();
  return out;
}

CustomsParse read_customs_file(const std::filesystem::path& path) {
  CustomsParse out;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    out.error = path.string() + ": cannot be read";
    return out;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string problem;
  json j = services::parse_json(ss.str(), &problem);
  if (j.is_discarded()) {
    out.error = path.string() + ": " + problem;
    return out;
  }
  return parse_customs(j, path.string());
}

game::CustomsLimits limits_of(const game::CustomsSettings& s) {
  // Filled by position, so this order must follow that of CustomsLimits.
  return {s.front_camber, s.rear_camber, s.ride_height, s.spoiler_variants(), s.rim_variants()};
}

std::filesystem::path customs_file(const std::filesystem::path& assets) { return assets / "settings" / "customs.json"; }

}  // namespace content
