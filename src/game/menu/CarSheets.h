// The garage's stats sheets: the items of the pooled list on `specifications`, one per
// garage car in the same order, filled when the garage first opens from the cars
// themselves (name, top speed, acceleration and handling bars as shares of the best
// car) and the menu's price list. Which sheet shows is the menu controller's business.
#pragma once

#include <string>
#include <string_view>

#include "engine/Component.h"

namespace game {

class CarSheets : public engine::Component {
 public:
  void on_enable() override;
  // Fills the sheets again in the new language.
  void on_language_changed() override;
  // Fills every sheet now.
  void fill();
  // Writes each sheet's price, or OWNED for a car the player has.
  void show_prices();
  // A car's name ("Patrol Sedan", its file's "name") as the player reads it: in capitals, in the
  // player's language (the catalogue's context "car", collected from the car files).
  static std::string shown_name(std::string_view name);

 private:
  bool filled_ = false;
};

}  // namespace game
