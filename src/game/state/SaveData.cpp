#include "game/state/SaveData.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <limits>

#include "engine/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/state/Purchase.h"

namespace game {
namespace {

constexpr long long max_coins = std::numeric_limits<std::int32_t>::max();

int read(std::string_view key, int fallback) {
  const engine::KeyValueStore* store = engine::KeyValueStore::current();
  return store ? store->get_int(key, fallback) : fallback;
}

void write(std::string_view key, int v) {
  engine::KeyValueStore* store = engine::KeyValueStore::current();
  if (!store) {
    static std::atomic<bool> logged{false};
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

bool valid_index(int index) {
  assert(index >= 0 && "SaveData::Vehicle_index must be a car index >= 0; set it from the garage's list");
  if (index >= 0) return true;
  static std::atomic<bool> logged{false};
  if (!logged.exchange(true)) engine::log("SaveData: negative Vehicle_index " + std::to_string(index) + " ignored");
  return false;
}

}  // namespace

int SaveData::level() {
  const int stored = read(levels_unlocked_key, 0);
  const int clamped = std::clamp(stored, 0, last_level);
  if (clamped != stored) {
    static std::atomic<int> logged{0};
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

void SaveData::add_coins(long long delta) {
  const long long balance = std::max(0, Coins());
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
  if (target != balance) Coins(static_cast<int>(target));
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
  if (car == 0 || (car > 0 && car < car_count && owns_vehicle(car))) return car;
  engine::log("SaveData: the selected car " + std::to_string(car) +
              (car >= 0 && car < car_count ? " is not owned" : " does not exist") + "; using car 0");
  return 0;
}

bool SaveData::buy_vehicle(int index, int price) {
  return index >= 0 && pay_and_save(price, {{vehicle_key(index), 1}, {std::string(default_vehicle_key), index}});
}

int SaveData::VEHICLE() {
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
