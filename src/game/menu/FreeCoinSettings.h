// The menu's reward and promotion settings (assets/settings/store.json, promotions.json,
// daily_prizes.json, read by the content layer).
#pragma once

#include <string>
#include <vector>

#include "game/daily/Reward.h"

namespace game {

struct StoreSettings {
  std::string android_page;
  std::string ios_page;
  std::string developer_page;
  std::string other_title_a_page;
  std::string other_title_b_page;
  // The messenger the share button shares through, and the desktop program standing in for it.
  std::string messenger_package;
  std::string messenger_desktop_program;
};

struct Promotion {
  std::string picture;
  std::string address;
};

struct FreeCoinSettings {
  StoreSettings store;
  std::vector<Promotion> promotions;
  std::vector<Reward> prizes;
};

}  // namespace game
