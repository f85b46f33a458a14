// The player's saved progress (unlocked levels, coins, owned and chosen cars) and
// the flags of the current run. Saved properties live in
// engine::KeyValueStore::current(); every setter saves at once, so a value is on
// disk when the setter returns. Before the app has made a store current, getters
// return the defaults below and setters log once and change nothing.
#pragma once

#include <string>
#include <string_view>

#include "game/state/RunState.h"

namespace game {

// Store keys of the saved properties; existing saves use these names.
inline constexpr std::string_view levels_unlocked_key = "LevelsUnlocked";
inline constexpr std::string_view tutorial_key = "tutorial";
inline constexpr std::string_view coins_key = "coins";
inline constexpr std::string_view default_vehicle_key = "default_vehicle";
// A car's ownership key is this prefix followed by its index in decimal, e.g. "vehicle3".
inline constexpr std::string_view vehicle_key_prefix = "vehicle";
// 1 once the last level's first-win bonus was paid ("LevelsUnlocked" never reaches the
// last level, so without it every win of level 500 would pay as a first one); default 0.
inline constexpr std::string_view last_level_won_key = "LastLevelWon";

// Coins of a fresh install.
inline constexpr int default_coins = 200;
// The highest level number; the stored progress never reads above it.
inline constexpr int last_level = 500;

class SaveData {
 public:
  SaveData() = delete;

  // Number of levels finished (key "LevelsUnlocked", default 0); a stored value outside
  // 0..500 reads clamped into it, with a log line.
  static int level();
  static void level(int v);
  // Tutorial progress, 0 until it was shown (key "tutorial", default 0).
  static int tutorial();
  static void tutorial(int v);
  // The coin balance, 0..INT32_MAX (key "coins", default 200); a negative value is stored as 0.
  static int Coins();
  static void Coins(int v);
  // Adds `delta` (negative to pay) to the balance, saturating within 0..INT32_MAX; logs when it clamps.
  static void add_coins(long long delta);
  // Index of the car the player drives (key "default_vehicle", default 0).
  static int Vehicle_Selected();
  static void Vehicle_Selected(int v);
  // 1 when the car at Vehicle_index is owned; car 0 is always owned (key "vehicle<index>", default 0).
  static int VEHICLE();
  // Stores ownership of the car at Vehicle_index (also for car 0, whose getter ignores it).
  static void VEHICLE(int v);

  // The ownership key of car `index` (>= 0): "vehicle" followed by its decimal digits.
  static std::string vehicle_key(int index);
  // True when car `index` is owned: car 0 always, any other when its key holds exactly 1.
  static bool owns_vehicle(int index);
  // The selected car when it is one of `car_count` cars and owned; otherwise car 0, with a log line.
  static int playable_vehicle(int car_count);
  // Pays `price` for car `index` and makes it owned and selected, all in one store commit, so
  // a crash can neither take the coins without the car nor give the car for nothing. False
  // (nothing written) when the balance is below the price or there is no store.
  static bool buy_vehicle(int index, int price);
  // Stores a won level in one store commit, made the moment the level is won: raises
  // "LevelsUnlocked" to `level` when it is higher and below the last level, marks the last
  // level's first win ("LastLevelWon"), adds `coins` (>= 0) and raises the level's best stars
  // to `stars` (1..3; 0: none) when that is higher. So nothing between the win and the won
  // panel's count (leaving, a crash) can keep the unlock and lose the coins, or keep stars
  // without the unlock. False, writing nothing, when no store is current.
  static bool store_won_level(int level, int coins, int stars = 0);

  // Makes the saved properties of the current store sane for a game of `car_count` cars, once
  // at start-up, with one log line per repair; saves when it repaired anything. A value stored
  // as a float or text is read as the whole number it spells (a text that spells none gives
  // the default); coins below 0 become 0; "LevelsUnlocked" is held within 0..500; a selected
  // car that does not exist or is not owned becomes car 0; the calendar's "LastReward" is held
  // within 0..8 and "DebugTime" within ten years of hours. Returns the number of repairs.
  static int repair_stored_values(int car_count);

  // Clears every bool run flag; _current_level_selected and Vehicle_index stay.
  static void RESET();

  // Run flags, not saved (they live in run_state): the level being played and the car shown in the garage.
  static constexpr int& _current_level_selected = run_state._current_level_selected;
  static constexpr int& Vehicle_index = run_state.Vehicle_index;
  // Which interstitial is due and how the run ended.
  static constexpr bool& is_pause_ad = run_state.is_pause_ad;
  static constexpr bool& is_fail_ad = run_state.is_fail_ad;
  static constexpr bool& is_complete_ad = run_state.is_complete_ad;
  static constexpr bool& is_game_completed = run_state.is_game_completed;
  static constexpr bool& is_game_failed = run_state.is_game_failed;
};

}  // namespace game
