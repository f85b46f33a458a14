// One prize of the daily calendar, and the state of a day card.
#pragma once

#include <string>

namespace game {

struct Reward {
  // The prize's unit or name as shown ("COINS", "POLICE CRUISER").
  std::string unit;
  // The amount; below 1 the prize is an item without an amount.
  int reward = 0;
  // The prize's picture.
  std::string sprite;
  // The store key a claim writes: increased by the amount, or set to 1 for an item.
  std::string prefsName;

  bool is_item() const { return reward < 1; }
  // "100 COINS", or the unit alone for an item (log lines).
  std::string text() const { return is_item() ? unit : std::to_string(reward) + " " + unit; }
};

enum class DailyRewardState { UNCLAIMED_AVAILABLE = 0, UNCLAIMED_UNAVAILABLE = 1, CLAIMED = 2 };

}  // namespace game
