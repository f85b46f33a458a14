// The menu's reward and promotion settings in assets/settings/: this game's store pages and
// the publisher's pages (store.json), the promotion banner's pictures and addresses
// (promotions.json) and the daily calendar's prizes (daily_prizes.json). A fault is logged
// naming the file and field, and that file's settings are left empty.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game/GameInvariants.h"
#include "game/menu/FreeCoinSettings.h"

namespace content {

struct RewardSettings {
  game::FreeCoinSettings settings;
  // The first fault of each file that could not be used; empty when all were read.
  std::vector<std::string> errors;
};

// Reads the three files from `dir` (default: the assets' settings folder).
RewardSettings load_reward_settings(const std::filesystem::path& dir);
RewardSettings load_reward_settings();

// The amounts the game's rules let a run pay and charge, for the rule checks of the monkey and
// the soak tests: the stated amounts with the prices and prizes of the assets' settings files
// (menu.json's "VehicleCurrency", customs.json, daily_prizes.json). A file that cannot be
// read leaves its list empty, with a log line.
game::PaymentRules load_payment_rules();

}  // namespace content
