/*
 * Decides which calendar day can be claimed and pays its prize. The store holds the truth:
 * CheckRewards derives lastRewardTime, lastReward and availableReward from it and the shifted
 * clock, and runs at the start, on pause and resume, and around claims. ClaimPrize relies on the
 * availableReward found there, writes prize and calendar keys together, tells its listeners and
 * checks again. on_create has to come before on_start, since it validates the prize list and
 * settles the prize of day 8.
 */
#include "game/daily/DailyRewards.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdlib>

#include "engine/FieldTable.h"
#include "engine/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/state/SaveData.h"
#include "services/DateText.h"

namespace game {
namespace {

constexpr std::chrono::hours kDay{24};

// The cast truncates toward zero: 23 h 59 min counts as 23, and minus 90 minutes as -1.
long long whole_hours(std::chrono::system_clock::duration d) {
  return std::chrono::duration_cast<std::chrono::hours>(d).count();
}

}  // namespace

void DailyRewards::on_create() {
  DailyRewardsCore::on_create();
  const engine::KeyValueStore* store = engine::KeyValueStore::current();
  // This test also guards the access to entry 7 in the next branch.
  if (rewards.size() < static_cast<size_t>(kItemDay)) {
    // Without a prize for every day the calendar cannot run: it reports the fault and stays closed.
    isErrorConnect = true;
    errorMessage = std::to_string(rewards.size()) + " prizes configured, at least 8 are needed";
    engine::log("DailyRewards: " + errorMessage);
  } else if (store && store->get_int(rewards[kItemDay - 1].prefsName, 0) == 1) {
    // The item of day 8 is owned already: that day pays coins in day 1's unit instead.
    Reward& last = rewards[kItemDay - 1];
    // Copying the whole entry takes over day 1's picture and store key too, so pay credits that
    // key; only the amount is then replaced. The store itself is not touched.
    last = rewards[0];
    last.reward = kOwnedItemCoins;
  }
  tick_clock();
  isInitialized = true;
}

void DailyRewards::on_start() {
  if (isErrorConnect) {
    onInitialize.raise(true, errorMessage);
    return;
  }
  const engine::KeyValueStore* store = engine::KeyValueStore::current();
  // kMaxDebugHours is 10 * 366 * 24 = 87840, so a stored 100000 is read as 87840.
  debugTime = std::chrono::hours(std::clamp(store ? store->get_int(kDebugTimeKey, 0) : 0, -kMaxDebugHours, kMaxDebugHours));
  CheckRewards();
  onInitialize.raise(false, "");
}

void DailyRewards::on_app_pause(bool paused) {
  if (!paused) tick_clock();
  CheckRewards();
}

void DailyRewards::CheckRewards() {
  tick_clock();
  engine::KeyValueStore* store = engine::KeyValueStore::current();
  const std::string saved = store ? store->get_string(kLastRewardTimeKey, "") : std::string();
  // With 10 prizes a stored 12 becomes 10, which the end-of-calendar test below still recognises.
  lastReward = std::clamp(store ? store->get_int(kLastRewardKey, 0) : 0, 0, static_cast<int>(rewards.size()));
  // No claim time is stored before the first claim or after Reset, so day 1 is offered without
  // looking at the clock.
  if (saved.empty()) {
    availableReward = 1;
    return;
  }
  auto parsed = services::from_round_trip(saved);
  if (!parsed) {
    engine::log("DailyRewards: LastRewardTime \"" + saved + "\" cannot be read; the calendar starts again at day 1");
    availableReward = 1;
    lastReward = 0;
    return;
  }
  lastRewardTime = *parsed;
  const auto clock = now + debugTime;
  // A claim that is already held is not reported again, as this check runs many times in a
  // session.
  if (clock < lastRewardTime && !held_claim_.holding())
    engine::log("DailyRewards: the last claim lies " + std::to_string(whole_hours(lastRewardTime - clock)) +
                " hours ahead (clock moved back); it counts as made now");
  lastRewardTime = held_claim_.apply(saved, lastRewardTime, clock);
  const auto elapsed = clock - lastRewardTime;
  engine::log("Last claim was " + std::to_string(whole_hours(elapsed)) + " hours ago.");
  // Whole days since the claim: 23 hours give 0, 24 to 47 give 1, and 48 give 2, which breaks the
  // streak.
  const long long days = std::llabs(whole_hours(elapsed)) / 24;
  if (days == 0) {
    availableReward = 0;
  } else if (days == 1) {
    // With 8 prizes, a last claim of day 8 leads back to day 1, while a last claim of day 3 offers
    // day 4.
    if (lastReward == static_cast<int>(rewards.size())) {
      availableReward = 1;
      lastReward = 0;
    } else {
      availableReward = lastReward + 1;
      engine::log("Player can claim prize " + std::to_string(availableReward));
    }
  } else {
    availableReward = 1;
    lastReward = 0;
    engine::log("Prize reset");
  }
}

// A claim made 20 hours ago gives 4 hours; the result turns negative once more than 24 hours have
// passed. lastRewardTime is the one found by the latest CheckRewards, so that has to run first.
DailyRewards::Duration DailyRewards::GetTimeDifference() {
  tick_clock();
  return (lastRewardTime - now - debugTime) + kDay;
}

void DailyRewards::ClaimPrize() {
  engine::KeyValueStore* store = engine::KeyValueStore::current();
  // The same log line covers no claimable day, a day outside the list and a missing store; nothing
  // is paid in any of these cases.
  if (availableReward < 1 || availableReward > static_cast<int>(rewards.size()) || !store) {
    engine::log("Error! The player is trying to claim the same reward twice.");
    CheckRewards();
    return;
  }
  // The day is kept in a local because availableReward is cleared before the listeners are told
  // which day was claimed.
  const int day = availableReward;
  const Reward& prize = GetReward(day);
  engine::log("Reward [" + prize.text() + "] Claimed!");
  // The calendar's keys and the prize are written in one commit, so a crash can neither pay
  // a day twice nor lose it; the prize's key is read inside it, so no stale copy undoes it.
  tick_clock();
  store->update({prize.prefsName}, [&] {
    store->set_int(kLastRewardKey, day);
    // The time is saved on the shifted clock, the one CheckRewards compares it with. The shift is
    // saved beside it in whole hours, so that the next start measures the gap from the same basis.
    store->set_string(kLastRewardTimeKey, services::to_round_trip(now + debugTime));
    store->set_int(kDebugTimeKey, static_cast<int>(whole_hours(debugTime)));
    pay(prize);
    return true;
  });
  // Cleared before the event, so a listener that calls ClaimPrize again is refused instead of paid
  // twice.
  availableReward = 0;
  onClaimPrize.raise(day);
  store->save();
  CheckRewards();
}

// Called from inside ClaimPrize's store update, after the check that a store exists, which is why
// the pointer is used without a test. An item is marked as owned with 1; any other prize is added
// to the number under its key.
void DailyRewards::pay(const Reward& prize) {
  engine::KeyValueStore& store = *engine::KeyValueStore::current();
  if (prize.is_item()) {
    store.set_int(prize.prefsName, 1);
    return;
  }
  const long long base = prize.prefsName == coins_key ? SaveData::Coins() : store.get_int(prize.prefsName, 0);
  // The sum is made in long long and capped: a balance of INT_MAX - 10 plus 100 stays at INT_MAX
  // instead of overflowing into a negative amount.
  const long long total = base + prize.reward;
  store.set_int(prize.prefsName, total > INT_MAX ? INT_MAX : static_cast<int>(total));
}

const Reward& DailyRewards::GetReward(int day) const {
  assert(day >= 1 && day <= static_cast<int>(rewards.size()) && "GetReward: day out of range; pass 1..rewards.size()");
  // Where asserts are compiled out, at still throws for a bad day; day 0 wraps to a huge index and
  // is caught as well.
  return rewards.at(static_cast<size_t>(day - 1));
}

// Prizes already paid stay in the store, and the fields in memory keep their old values until the
// next CheckRewards.
void DailyRewards::Reset() {
  engine::KeyValueStore* store = engine::KeyValueStore::current();
  if (!store) return;
  store->remove(kLastRewardKey);
  store->remove(kLastRewardTimeKey);
  store->remove(kDebugTimeKey);
  store->save();
}

const engine::FieldTable* DailyRewards::fields() const {
  using engine::FieldTable;
  using T = DailyRewards;
  // Each column fills one member across the list, so entry n of every column belongs to the same
  // prize.
  static const FieldTable table(
      "DailyRewards",
      {
          // The prizes' names are what the cards show: messages.
          FieldTable::message(FieldTable::column<T>("rewards", &T::rewards, "unit", &Reward::unit), "prize"),
          FieldTable::column<T>("rewards", &T::rewards, "reward", &Reward::reward),
          // Plain texts: prize pictures such as "prize_car" are painted by the renderer,
          // outside the engine's picture names.
          FieldTable::column<T>("rewards", &T::rewards, "sprite", &Reward::sprite),
          FieldTable::column<T>("rewards", &T::rewards, "prefsName", &Reward::prefsName),
      });
  return &table;
}

}  // namespace game
