// The menu's reward and promotion settings in assets/settings/: this game's store pages and
// the publisher's pages (store.json), the promotion banner's pictures and addresses
// (promotions.json) and the daily calendar's prizes (daily_prizes.json). A fault is logged
// naming the file and field, and that file's settings are left empty.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game/daily/Reward.h"

namespace content {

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

struct RewardSettings {
  StoreSettings store;
  std::vector<Promotion> promotions;
  std::vector<game::Reward> prizes;
  bool show_reward_name = true;
  // The first fault of each file that could not be used; empty when all were read.
  std::vector<std::string> errors;
};

// Reads the three files from `dir` (default: the assets' settings folder).
RewardSettings load_reward_settings(const std::filesystem::path& dir);
RewardSettings load_reward_settings();

}  // namespace content
