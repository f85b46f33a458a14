// The menu scene ("MainMenu") as an editor would author it: the garage (a studio with
// the garage cars on a turntable and the orbiting camera), and the interface canvas
// with the main panel, the level pages, the garage panel with one stats sheet per car,
// the free-coins, customisation, daily-prizes, quit, not-enough-coins, reward-wait and
// loading panels, the coin counter, the back button and the focus ring. Every object
// a MainMenu field points at is named after the field, every button after the method
// it calls and its argument ("NextPanel garage_panel", "_load_vehicle next"), and each
// level button "Level N" after the number it shows. docs/scenes.md lists them all.
#pragma once

#include <string>
#include <vector>

#include "game/customs/CustomsSettings.h"

namespace engine {
class Engine;
}

namespace game {

// What a garage stats sheet shows of one car; bars are 0..1 shares of the best car's figure.
struct CarStats {
  std::string name;
  std::string style;
  float top_speed_kmh = 0.0f;
  float acceleration = 0.0f;
  float handling = 0.0f;
};

// The menu's settings: the car price list (coins, by car index), the number of levels,
// and one entry per garage car ("Cars/car1" first).
struct MenuSettings {
  std::vector<int> car_prices{0, 5000, 7500, 10000, 12500, 15000, 20000, 25000,
                              30000, 32000, 35000, 42000, 50000, 75000, 115000};
  int total_levels = 500;
  std::vector<CarStats> cars;
  // The customisation shop's prices and slider ranges.
  CustomsSettings customs;
};

// Level pages: page frames, and level buttons per frame in columns and rows.
inline constexpr int kPageFrames = 3;
inline constexpr int kPageColumns = 6;
inline constexpr int kPageRows = 2;

void build_menu_scene(engine::Engine& engine, const MenuSettings& settings);

}  // namespace game
