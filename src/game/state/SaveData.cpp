/*
 * Reads and writes the player's progress through whichever key-value store is current. Plain
 * getters and setters go through read and write, and write saves at once. Changes that belong
 * together, such as a purchase, a coin change or a won level, run as one store update instead,
 * with the balance read inside it. repair_stored_values brings types and ranges into order and
 * relies on its own sequence of steps. The run flags are references into run_state and never reach
 * the store.
 */
#include "game/state/SaveData.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/menu/CoinGrant.h"
#include "game/daily/DailyRewards.h"
#include "game/state/LevelStars.h"
#include "game/state/Purchase.h"

namespace game {
namespace {

// Held as 64 bits so that the subtraction in coins_after is done in 64 bits too.
constexpr long long max_coins = std::numeric_limits<std::int32_t>::max();

int read(std::string_view key, int fallback) {
  const engine::KeyValueStore* store = engine::KeyValueStore::current();
  return store ? store->get_int(key, fallback) : fallback;
}

void write(std::string_view key, int v) {
  engine::KeyValueStore* store = engine::KeyValueStore::current();
  if (!store) {
    static std::atomic<bool> logged{false};
    // exchange returns the earlier value, so one caller alone sees false and logs, even with
    // several threads.
    if (!logged.exchange(true)) {
      engine::log("SaveData: no store yet, ignoring the write of '" + std::string(key) +
                  "' (and any later one until a store is current)");
    }
    return;
  }
  store->set_int(key, v);
  // The store logs a failed save itself and keeps the value pending for the next one.
  store->save();
}

// With asserts on, a negative index stops the program here; with them off it is logged once and
// the caller skips its store access.
bool valid_index(int index) {
  assert(index >= 0 && "SaveData::Vehicle_index must be a car index >= 0; set it from the garage's list");
  if (index >= 0) return true;
  static std::atomic<bool> logged{false};
  if (!logged.exchange(true)) engine::log("SaveData: negative Vehicle_index " + std::to_string(index) + " ignored");
  return false;
}

// The whole number a float or text value spells, or nothing. Fractions are cut off
// ("350.9" and 350.9 give 350); values beyond 32 bits are held at the nearest end.
std::optional<int> whole_number(const engine::KeyValueStore& store, std::string_view key) {
  double v = 0.0;
  if (store.type_of(key) == engine::KeyValueStore::Type::Float) {
    v = store.get_float(key, 0.0f);
  } else {
    std::string text = store.get_string(key, "");
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    // Must be tested before the pointers are built: for an empty or blank text both positions are
    // npos.
    if (first == std::string::npos) return std::nullopt;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // from_chars takes a leading minus but no plus, so "+350" needs its sign skipped to be read as
    // 350.
    if (*begin == '+') ++begin;
    auto [p, ec] = std::from_chars(begin, end, v);
    if (ec != std::errc() || p != end) return std::nullopt;
  }
  // NaN passes through clamp unchanged, and casting it to int would be undefined.
  if (std::isnan(v)) return std::nullopt;
  // Both int limits are exact in a double, so after the clamp the cast is always in range: 1e12
  // becomes 2147483647 and -3.7 becomes -3.
  v = std::trunc(std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
  return static_cast<int>(v);
}

// Called only after the missing and integer types have been dealt with, so whatever is not a float
// is named a text.
const char* type_name(engine::KeyValueStore::Type type) {
  return type == engine::KeyValueStore::Type::Float ? "a float" : "a text";
}

// Reads `key` as a whole number, turning a value of another type into one (one log line);
// gives `fallback` when the key is missing or spells no number.
int read_repairing_type(engine::KeyValueStore& store, std::string_view key, int fallback, int& repairs) {
  const auto type = store.type_of(key);
  if (type == engine::KeyValueStore::Type::None) return fallback;
  if (type == engine::KeyValueStore::Type::Int) return store.get_int(key, fallback);
  std::optional<int> n = whole_number(store, key);
  // Taken before set_int below replaces the value, so the log line can still show what was stored.
  const std::string shown = type == engine::KeyValueStore::Type::Float ? std::to_string(store.get_float(key, 0.0f))
                                                                      : '"' + store.get_string(key, "") + '"';
  ++repairs;
  if (n) {
    engine::log("SaveData: '" + std::string(key) + "' was stored as " + type_name(type) + " (" + shown + "); read as " +
                std::to_string(*n));
    store.set_int(key, *n);
    return *n;
  }
  engine::log("SaveData: '" + std::string(key) + "' was stored as " + type_name(type) + " (" + shown +
              ") that is no number; reset to " + std::to_string(fallback));
  store.set_int(key, fallback);
  return fallback;
}

// Holds `value` of `key` within lo..hi, with one log line when it was outside.
void hold_within(engine::KeyValueStore& store, std::string_view key, int value, int lo, int hi, int& repairs) {
  if (value >= lo && value <= hi) return;
  const int held = std::clamp(value, lo, hi);
  engine::log("SaveData: '" + std::string(key) + "' was " + std::to_string(value) + ", outside " + std::to_string(lo) +
              ".." + std::to_string(hi) + "; set to " + std::to_string(held));
  store.set_int(key, held);
  ++repairs;
}

}  // namespace

// Each key gets its type repaired first and its range second, since hold_within works on the
// integer the first step returned. A value wrong in both ways, such as coins stored as the text
// "-5", counts as two repairs.
int SaveData::repair_stored_values(int car_count) {
  engine::KeyValueStore* store = engine::KeyValueStore::current();
  if (!store) return 0;
  int repairs = 0;
  read_repairing_type(*store, tutorial_key, 0, repairs);
  const int coins = read_repairing_type(*store, coins_key, default_coins, repairs);
  hold_within(*store, coins_key, coins, 0, std::numeric_limits<int>::max(), repairs);
  const int levels = read_repairing_type(*store, levels_unlocked_key, 0, repairs);
  hold_within(*store, levels_unlocked_key, levels, 0, last_level, repairs);
  // The ownership keys must be integers before the selected car is checked below. With "vehicle3"
  // stored as the text "1", this turns it into 1 and car 3 stays selected.
  for (int car = 0; car < car_count; ++car) read_repairing_type(*store, vehicle_key(car), 0, repairs);
  const int selected = read_repairing_type(*store, default_vehicle_key, 0, repairs);
  if (selected < 0 || selected >= car_count) {
    engine::log("SaveData: the selected car " + std::to_string(selected) + " does not exist (there are " +
                std::to_string(car_count) + "); selected car 0");
    store->set_int(default_vehicle_key, 0);
    ++repairs;
  } else if (selected != 0 && store->get_int(vehicle_key(selected), 0) != 1) {
    engine::log("SaveData: the selected car " + std::to_string(selected) + " is not owned; selected car 0");
    store->set_int(default_vehicle_key, 0);
    ++repairs;
  }
  // The calendar's day and hour offset, before any time arithmetic uses them.
  const int last_day = read_repairing_type(*store, DailyRewards::kLastRewardKey, 0, repairs);
  hold_within(*store, DailyRewards::kLastRewardKey, last_day, 0, DailyRewards::kItemDay, repairs);
  const int offset = read_repairing_type(*store, DailyRewards::kDebugTimeKey, 0, repairs);
  hold_within(*store, DailyRewards::kDebugTimeKey, offset, -DailyRewards::kMaxDebugHours, DailyRewards::kMaxDebugHours,
              repairs);
  repairs += repair_stored_stars(*store, last_level);
  // One save covers all the repairs above, including the stars, which do not save themselves.
  if (repairs > 0) store->save();
  return repairs;
}

// Clamps only the value returned; the store keeps what it held.
int SaveData::level() {
  const int stored = read(levels_unlocked_key, 0);
  const int clamped = std::clamp(stored, 0, last_level);
  if (clamped != stored) {
    static std::atomic<int> logged{0};
    // Remembers the last bad value, so repeated reads of 600 log once and a later 700 logs again.
    // The initial 0 hides nothing, as 0 is within range.
    if (logged.exchange(stored) != stored)
      engine::log("SaveData: stored progress " + std::to_string(stored) + " is outside 0.." +
                  std::to_string(last_level) + "; reading " + std::to_string(clamped));
  }
  return clamped;
}
void SaveData::level(int v) { write(levels_unlocked_key, v); }

int SaveData::tutorial() { return read(tutorial_key, 0); }
void SaveData::tutorial(int v) { write(tutorial_key, v); }

int SaveData::Coins() { return read(coins_key, default_coins); }

void SaveData::Coins(int v) {
  if (v < 0) {
    engine::log("SaveData: coins clamped to 0 (asked to set " + std::to_string(v) + ")");
    v = 0;
  }
  write(coins_key, v);
}

namespace {

// The balance after adding `delta`, held within 0..INT32_MAX (with a log line when it is).
int coins_after(long long delta) {
  const int stored = SaveData::Coins();
  // A negative stored balance counts as 0, so a debt never eats into coins being added.
  const long long balance = std::max(0, stored);
  long long target = 0;
  bool clamped = true;
  // Compared against the room left, so neither side can overflow.
  if (delta > 0 && delta > max_coins - balance) {
    target = max_coins;
  } else if (delta < 0 && delta < -balance) {
    target = 0;
  } else {
    target = balance + delta;
    clamped = false;
  }
  if (clamped) {
    engine::log("SaveData: coins clamped to " + std::to_string(target) + " (balance " + std::to_string(balance) +
                ", change " + std::to_string(delta) + ")");
  }
  return static_cast<int>(target);
}

}  // namespace

void SaveData::add_coins(long long delta) {
  engine::KeyValueStore* store = engine::KeyValueStore::current();
  if (!store) return write(coins_key, 0);  // says once that there is no store
  // The balance is read inside the write, so another writer's payment is never undone.
  store->update({coins_key}, [store, delta] {
    const int target = coins_after(delta);
    // Compares with the raw stored value, not the balance coins_after started from, so a stored -5
    // is replaced by 0 even when delta is 0.
    if (target != store->get_int(coins_key, default_coins)) store->set_int(coins_key, target);
    return true;
  });
}


int SaveData::Vehicle_Selected() { return read(default_vehicle_key, 0); }
void SaveData::Vehicle_Selected(int v) { write(default_vehicle_key, v); }

std::string SaveData::vehicle_key(int index) { return std::string(vehicle_key_prefix) + std::to_string(index); }

bool SaveData::owns_vehicle(int index) {
  if (index == 0) return true;
  return index > 0 && read(vehicle_key(index), 0) == 1;
}

int SaveData::playable_vehicle(int car_count) {
  const int car = Vehicle_Selected();
  // Car 0 is accepted before the count is looked at, so it is the answer even for a car_count of
  // 0.
  if (car == 0 || (car > 0 && car < car_count && owns_vehicle(car))) return car;
  engine::log("SaveData: the selected car " + std::to_string(car) +
              (car >= 0 && car < car_count ? " is not owned" : " does not exist") + "; using car 0");
  return 0;
}

bool SaveData::buy_vehicle(int index, int price) {
  // The index test comes first, so a negative index neither builds a key nor touches the coins.
  // Ownership and selection go in as one list with the payment.
  return index >= 0 && pay_and_save(price, {{vehicle_key(index), 1}, {std::string(default_vehicle_key), index}});
}

bool SaveData::store_won_level(int level, int coins, int stars) {
  // The callback stages the stars and progress that belong with the coins. Negative coins are
  // raised to 0, so a win can never take any.
  return grant_coins(std::max(0, coins), [level, stars](engine::KeyValueStore& store) {
    stage_best_stars(store, level, stars);
    // Level 500 sets its own mark and leaves "LevelsUnlocked" alone, so the highest progress
    // written here is 499.
    if (level >= last_level) {
      if (store.get_int(last_level_won_key, 0) != 1) store.set_int(last_level_won_key, 1);
    } else if (level > SaveData::level()) {
      store.set_int(levels_unlocked_key, level);
    }
  });
}

int SaveData::VEHICLE() {
  // Car 0 is answered without the store, so it is owned even before one is current.
  if (Vehicle_index == 0) return 1;
  if (!valid_index(Vehicle_index)) return 0;
  return read(vehicle_key(Vehicle_index), 0);
}

void SaveData::VEHICLE(int v) {
  if (!valid_index(Vehicle_index)) return;
  write(vehicle_key(Vehicle_index), v);
}

void SaveData::RESET() {
  is_pause_ad = false;
  is_fail_ad = false;
  is_complete_ad = false;
  is_game_completed = false;
  is_game_failed = false;
}

}  // namespace game
