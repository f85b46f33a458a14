// The pictures of the menu's promotions of the publisher's other games (a tow truck, a fire
// engine, a taxi, each on its own coloured banner) and of the calendar's car prize, painted
// like the other built-in pictures: "promo_tow_truck", "promo_fire_rescue", "promo_taxi_rush",
// "prize_car".
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/graphics/Texture.h"

namespace engine {

// Each picture's name and painter.
std::vector<std::pair<const char*, std::function<std::shared_ptr<Texture>()>>> promotion_painters();

}  // namespace engine
