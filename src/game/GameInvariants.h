// The game's own rules, as checks a random driver runs after every frame (see
// engine/Invariants.h). Each scene's rules are added here, next to the others, so the
// monkey and the soak tests check a new screen as soon as it exists.
#pragma once

#include <vector>

#include "engine/Invariants.h"
#include "game/customs/CustomsSettings.h"
#include "game/daily/Reward.h"

namespace game {

// What a run may pay and charge, as the game's settings files and its stated rules give
// the amounts, never the code's own constants: a wrong constant in the code breaks a rule.
struct PaymentRules {
  // The stated rules: a level won the first time pays its number x 25, a replay 50 (and an
  // advert once more as much); a rewarded advert watched in the menu pays 250.
  int coins_per_level = 25;
  int replay_coins = 50;
  int menu_advert_coins = 250;
  // The car prices of settings/menu.json ("VehicleCurrency"), by car index. A car other than
  // car 0 and a shop item other than variant 0 are never free, whatever the list says.
  std::vector<int> car_prices;
  // The shop's prices, settings/customs.json.
  CustomsSettings customs;
  // The calendar's prizes, settings/daily_prizes.json (an item prize owns its key).
  std::vector<Reward> prizes;
};

// Adds every rule of the game to `invariants`; each keeps its own state from frame to frame.
void add_game_invariants(engine::Invariants& invariants, const PaymentRules& rules);

// The rules on money and what it buys: coins, owned cars and items, rewarded adverts.
void add_payment_invariants(engine::Invariants& invariants, const PaymentRules& rules);

}  // namespace game
