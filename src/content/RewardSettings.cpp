/*
 * Loads the reward settings and the payment rules from the assets' JSON files. Each of the three
 * reward files has its own reader, which fills a local value and moves it into the result only if
 * the whole file passed; otherwise it adds a message to the shared error list, and the loader logs
 * that list once all three are done. The payment rules take their prizes from the same loader and
 * add car and shop prices from two other files.
 */
#include "content/RewardSettings.h"

#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/AssetsDir.h"
#include "content/CustomsFile.h"
#include "content/SceneFile.h"
#include "content/FieldReader.h"
#include "engine/Log.h"
#include "services/DesktopDevice.h"
#include "services/JsonText.h"

namespace content {
namespace {

using json = nlohmann::json;

// Gives the parsed object, or nothing after adding one message that names the path. An array or a
// bare value at the top level counts as a fault, so callers can look up keys straight away.
std::optional<json> read_json(const std::filesystem::path& path, std::vector<std::string>& errors) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back(path.string() + ": cannot be read");
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string problem;
  json j = services::parse_json(ss.str(), &problem);
  if (j.is_discarded() || !j.is_object()) {
    errors.push_back(path.string() + ": " + (j.is_discarded() ? problem : "not a JSON object"));
    return std::nullopt;
  }
  return j;
}

// A store or web address that the device bridge will open.
std::string address(FieldReader& r, const json& obj, std::string_view key, std::string_view path) {
  std::string a = r.text(obj, key, path);
  // The address is checked only while the reader has no fault, so a field that failed to read
  // isn't reported a second time as a bad address.
  if (r.ok() && !services::DesktopDevice::url_allowed(a)) r.fail(path, "not an http, https or market address");
  return a;
}

void read_store(const std::filesystem::path& file, RewardSettings& out) {
  auto j = read_json(file, out.errors);
  if (!j) return;
  FieldReader r(file.string());
  game::StoreSettings s;
  s.android_page = address(r, *j, "store_page", "store_page");
  s.ios_page = address(r, *j, "apple_store_page", "apple_store_page");
  s.developer_page = address(r, *j, "publisher_page", "publisher_page");
  s.other_title_a_page = address(r, *j, "other_title_a_page", "other_title_a_page");
  s.other_title_b_page = address(r, *j, "other_title_b_page", "other_title_b_page");
  s.messenger_package = r.text(*j, "messenger_package", "messenger_package");
  s.messenger_desktop_program = r.text(*j, "messenger_desktop_program", "messenger_desktop_program");
  // All or nothing: one bad field leaves the store settings as they were, even if the others read
  // well.
  if (r.ok()) out.settings.store = s;
  else out.errors.push_back(r.error());
}

void read_promotions(const std::filesystem::path& file, RewardSettings& out) {
  auto j = read_json(file, out.errors);
  if (!j) return;
  FieldReader r(file.string());
  std::vector<game::Promotion> list;
  if (const json* a = r.array(*j, "promotions", "promotions")) {
    if (a->empty()) r.fail("promotions", "needs at least one promotion");
    // The loop ends at the first fault, as the list will be dropped anyway.
    for (size_t i = 0; i < a->size() && r.ok(); ++i) {
      const std::string path = FieldReader::index("promotions", i);
      if (!(*a)[i].is_object()) {
        r.fail(path, "not an object");
        break;
      }
      game::Promotion p;
      p.picture = r.text((*a)[i], "picture", FieldReader::join(path, "picture"));
      p.address = address(r, (*a)[i], "address", FieldReader::join(path, "address"));
      // An entry may be added half read when one of its fields fails; the check after the loop
      // keeps such a list out of the settings.
      list.push_back(std::move(p));
    }
  }
  if (r.ok()) out.settings.promotions = std::move(list);
  else out.errors.push_back(r.error());
}

void read_prizes(const std::filesystem::path& file, RewardSettings& out) {
  auto j = read_json(file, out.errors);
  if (!j) return;
  FieldReader r(file.string());
  std::vector<game::Reward> list;
  if (const json* a = r.array(*j, "prizes", "prizes")) {
    // A short list fails here, and the loop's condition then keeps its entries from being read.
    if (a->size() < 8) r.fail("prizes", "needs at least 8 prizes, one per day");
    for (size_t i = 0; i < a->size() && r.ok(); ++i) {
      const std::string path = FieldReader::index("prizes", i);
      if (!(*a)[i].is_object()) {
        r.fail(path, "not an object");
        break;
      }
      game::Reward p;
      p.unit = r.text((*a)[i], "unit", FieldReader::join(path, "unit"));
      // The amount must be a whole number from 0 to 1000000.
      p.reward = r.integer((*a)[i], "reward", FieldReader::join(path, "reward"), 0, 1000000);
      p.sprite = r.text((*a)[i], "sprite", FieldReader::join(path, "sprite"));
      p.prefsName = r.text((*a)[i], "key", FieldReader::join(path, "key"));
      list.push_back(std::move(p));
    }
  }
  if (r.ok()) out.settings.prizes = std::move(list);
  else out.errors.push_back(r.error());
}

}  // namespace

RewardSettings load_reward_settings(const std::filesystem::path& dir) {
  RewardSettings out;
  // The files don't depend on each other: a fault in one still lets the other two load. Messages
  // end up in the order of these calls.
  read_store(dir / "store.json", out);
  read_promotions(dir / "promotions.json", out);
  read_prizes(dir / "daily_prizes.json", out);
  for (const std::string& e : out.errors) engine::log("settings: " + e);
  return out;
}

RewardSettings load_reward_settings() { return load_reward_settings(assets_dir() / "settings"); }

game::PaymentRules load_payment_rules() {
  game::PaymentRules rules;
  const auto assets = assets_dir();
  nlohmann::json menu;
  std::string error;
  if (read_json_file(assets / "settings" / "menu.json", "settings/menu.json", menu, error) &&
      menu.contains("VehicleCurrency") && menu["VehicleCurrency"].is_array()) {
    for (const auto& price : menu["VehicleCurrency"])
      rules.car_prices.push_back(price.is_number_integer() ? price.get<int>() : -1);
  } else {
    // Reached both when the file fails to load and when it loads without a price array; in the
    // second case there may be no error text to add.
    engine::log("payment rules: no car prices from settings/menu.json" + (error.empty() ? "" : ": " + error));
  }
  if (auto customs = read_customs_file(customs_file(assets)); customs.ok())
    rules.customs = customs.settings;
  else
    engine::log("payment rules: no shop prices: " + customs.error);
  // This reads all three reward files again, so faults in the store and promotion files are logged
  // here as well, though only the prizes are used.
  rules.prizes = load_reward_settings().settings.prizes;
  return rules;
}

}  // namespace content
