// Random taps on every menu button and the back key, at random moments: the panel
// history keeps its invariant, coins only ever pay for a car that becomes owned, and a
// level button leads to exactly one scene load.
#include <random>

#include "MenuFixture.h"

namespace game::testing {
namespace {

const char* const kMenuButtons[] = {
    "NextPanel level_panel_parent", "NextPanel garage_panel", "NextPanel Freecoins_panel", "NextPanel daily_panel",
    "NextPanel QuitPanel", "NextPanel modification_panel", "music", "Back", "_load_vehicle next",
    "_load_vehicle prev", "BUY", "Select", "CloseLockPanel", "RewardedAd", "Level 1", "Level 2", "Quit"};

TEST_F(MenuTest, RandomTapsKeepTheHistoryAndNeverChargeWithoutACar) {
  std::mt19937 random(12);
  own(2);
  SaveData::level(1);
  const int start_coins = 60000;
  SaveData::Coins(start_coins);
  const std::vector<int>& prices = MainMenu::kStandardPrices;
  // Coins plus what the owned cars cost stays what the player started with.
  auto books_balance = [&] {
    long long total = SaveData::Coins();
    for (int car = 1; car < 15; ++car)
      if (car != 2 && SaveData::owns_vehicle(car)) total += prices[static_cast<size_t>(car)];
    return total;
  };
  open_menu();
  // The garage's buttons come up more often, so that purchases happen between the other taps;
  // the last weight is the back key's.
  std::vector<double> weights(std::size(kMenuButtons) + 1, 1.0);
  for (const char* busy : {"NextPanel garage_panel", "_load_vehicle next", "BUY"})
    for (size_t i = 0; i < std::size(kMenuButtons); ++i)
      if (std::string_view(kMenuButtons[i]) == busy) weights[i] = 5.0;
  std::uniform_int_distribution<int> gap(1, 20);
  std::discrete_distribution<int> pick(weights.begin(), weights.end());
  int loads = 0, next_press = gap(random);
  for (int frame_index = 0; frame_index < 4 * 60 * 60; ++frame_index) {  // four minutes of game time
    if (frame_index == next_press) {
      const int k = pick(random);
      if (k == static_cast<int>(std::size(kMenuButtons)))
        engine_->input().set_key(engine::Key::Escape, true);
      else
        click(kMenuButtons[k]);
      next_press = frame_index + gap(random);
    } else if (engine_->input().key_held(engine::Key::Escape)) {
      engine_->input().set_key(engine::Key::Escape, false);
    }
    const std::string before = active_scene();
    frame();
    if (active_scene() != before) {
      ++loads;
      ASSERT_EQ(active_scene(), "GamePlay");
      open_menu();
      continue;
    }
    ASSERT_EQ(books_balance(), start_coins) << "frame " << frame_index;
    if (!menu().leaving()) {
      ASSERT_TRUE(menu().history_holds()) << "frame " << frame_index;
    }
  }
  EXPECT_GT(loads, 3);
  EXPECT_LT(SaveData::Coins(), start_coins);  // something was bought
}

}  // namespace
}  // namespace game::testing
