/*
 * Fills the garage's stats sheets from the components of the cars themselves, matching sheet and
 * car by index. The first on_enable that finds both the list and the cars runs the full fill;
 * later ones only renew the prices, since ownership can change in between. The bars are relative
 * to the best car, so fill gathers the figures of all cars before it writes a sheet. A language
 * change repeats the whole fill because names, speeds and prices are all worded again.
 */
#include "game/menu/CarSheets.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/text/Messages.h"
#include "engine/ui/Image.h"
#include "engine/ui/PooledList.h"
#include "engine/ui/Text.h"
#include "game/menu/MainMenu.h"
#include "game/state/SaveData.h"
#include "physics/RigidBody.h"
#include "services/Culture.h"
#include "vehicle/CarController.h"
#include "vehicle/WheelCollider.h"

namespace game {
namespace {

struct Figures {
  std::string name;
  float top_kmh = 0.0f;
  float push = 0.0f;  // motor force per kilogram
  float grip = 0.0f;  // steering lock times tyre grip
};

// A car without a controller keeps zeros for its figures and so gets the shortest bars.
Figures figures_of(const engine::SceneObject& car) {
  Figures f;
  f.name = CarSheets::shown_name(car.name());
  const auto* controller = car.get_component<engine::CarController>();
  const auto* body = car.get_component<engine::RigidBody>();
  const auto* wheel = car.get_component_in_children<engine::WheelCollider>(true);
  if (controller) {
    f.top_kmh = controller->max_forward_kmh;
    // A force of 6000 on a mass of 1500 gives 4. The mass test prevents a division by zero;
    // without a usable body, push stays 0.
    if (body && body->mass > 0.0f) f.push = controller->motor_force / body->mass;
    f.grip = controller->max_steer_degrees * (wheel ? wheel->friction : 1.0f);
  }
  return f;
}

void set_text(engine::SceneObject& sheet, const char* path, const std::string& value) {
  if (engine::SceneObject* o = sheet.find_descendant(path))
    if (auto* t = o->get_component<engine::Text>()) t->text = value;
}

void set_bar(engine::SceneObject& sheet, const char* bar, float share) {
  // The lower bound leaves a sliver of 6 percent visible even for a share of 0.
  if (engine::SceneObject* o = sheet.find_descendant(bar))
    if (auto* img = o->get_component<engine::Image>()) img->set_fill_amount(std::clamp(share, 0.06f, 1.0f));
}

}  // namespace

std::string CarSheets::shown_name(std::string_view name) {
  std::string shown(name);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char may hold. The upper-case form is then the key looked up for translation.
  for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return engine::tr("car", shown);
}

void CarSheets::on_enable() {
  // filled_ stays false when fill returns early, so the next enable tries again.
  if (!filled_) fill();
  else show_prices();
}

void CarSheets::on_language_changed() {
  if (filled_) fill();
}

void CarSheets::fill() {
  const MainMenu* menu = MainMenu::instance.get();
  const auto* list = object().get_component<engine::PooledList>();
  const engine::SceneObject* cars = menu ? menu->_vehicles.get() : nullptr;
  if (!list || !cars) return;
  filled_ = true;
  std::vector<Figures> all;
  float best_push = 0.0f, best_grip = 0.0f;
  for (const auto& car : cars->children()) {
    all.push_back(figures_of(*car));
    best_push = std::max(best_push, all.back().push);
    best_grip = std::max(best_grip, all.back().grip);
  }
  // Stops at the shorter of sheets and cars, so neither is read past its end.
  for (size_t i = 0; i < list->item_count() && i < all.size(); ++i) {
    engine::SceneObject* sheet = list->item(i);
    if (!sheet) continue;
    const Figures& f = all[i];
    const auto& culture = services::Culture::current();
    set_text(*sheet, "CarName", f.name);
    // TRANSLATORS: on a car's stats sheet in the garage; {0} is the speed in km/h.
    // xgettext:python-brace-format
    set_text(*sheet, "TopSpeed",
             engine::format_message(engine::tr("garage", "TOP SPEED  {0} km/h"),
                                    {culture.f0(static_cast<double>(f.top_kmh))}));
    // With pushes of 4 and 5, the bars fill to 0.8 and 1. When no car has any push, the test
    // avoids dividing zero by zero.
    set_bar(*sheet, "AccelerationBar", best_push > 0.0f ? f.push / best_push : 0.0f);
    set_bar(*sheet, "HandlingBar", best_grip > 0.0f ? f.grip / best_grip : 0.0f);
  }
  // Needed here because on_enable calls either fill or show_prices, not both.
  show_prices();
}

void CarSheets::show_prices() {
  const MainMenu* menu = MainMenu::instance.get();
  const auto* list = object().get_component<engine::PooledList>();
  if (!list || !menu) return;
  for (size_t i = 0; i < list->item_count(); ++i) {
    engine::SceneObject* sheet = list->item(i);
    if (!sheet) continue;
    // A car beyond the end of the price list counts as costing 0.
    const int price = i < menu->VehicleCurrency.size() ? menu->VehicleCurrency[i] : 0;
    // A car the player has needs no price: the sheet says so instead.
    const bool owned = SaveData::owns_vehicle(static_cast<int>(i));
    // TRANSLATORS: on a car's stats sheet in the garage, for a car the player has and for one that costs nothing.
    const std::string text = owned        ? engine::tr("garage", "OWNED")
                             : price == 0 ? engine::tr("garage", "FREE")
                                          : services::Culture::current().n0(static_cast<long long>(price));
    set_text(*sheet, "Price", text);
    if (engine::SceneObject* coin = sheet->find_descendant("PriceCoin")) coin->set_active(!owned);
  }
}

}  // namespace game
