// The daily calendar's rules and saved state. Day n's prize is entry n - 1 of `rewards`.
// A claim is possible once 24 hours (of the clock shifted by debugTime) have passed since
// the previous one; a gap of 48 hours or more, or the end of the calendar, starts again at
// day 1. A claim pays the prize and writes the calendar's keys in one store commit.
//
// Faults it answers: an unreadable "LastRewardTime" starts again at day 1 with a log line;
// a last claim that lies in the future (the clock moved back) counts as made now, so no day
// is paid twice and no wait is longer than 24 hours.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "game/daily/DailyRewardsCore.h"
#include "game/daily/Reward.h"
#include "game/state/DateHold.h"

namespace game {

class DailyRewards : public DailyRewardsCore {
 public:
  using Duration = std::chrono::system_clock::duration;

  static constexpr const char* kLastRewardTimeKey = "LastRewardTime";
  static constexpr const char* kLastRewardKey = "LastReward";
  static constexpr const char* kDebugTimeKey = "DebugTime";
  // The day whose item, once owned, is replaced by coins, and their amount.
  static constexpr int kItemDay = 8;
  static constexpr int kOwnedItemCoins = 5000;
  // The stored hour offset is read within ten years either way (each advert claim adds a day).
  static constexpr int kMaxDebugHours = 10 * 366 * 24;

  // The prizes, at least eight (a scene file gives them as columns: "rewards.unit", ...).
  std::vector<Reward> rewards;
  // The last claim, as read from the store.
  engine::WallClock::TimePoint lastRewardTime{};
  // The day that can be claimed now; 0 when none.
  int availableReward = 0;
  // The last day claimed.
  int lastReward = 0;
  bool keepOpen = true;
  // Raised by a claim, after the prize was paid, with the claimed day.
  Listeners<int> onClaimPrize;
  // Added to the clock; whole hours are saved by each claim under "DebugTime".
  Duration debugTime{0};

  // Day-8 substitution, the clock and debugTime; the calendar starts on the first frame,
  // when the menu and the calendar panel are listening.
  void on_create() override;
  // Checks the calendar and raises onInitialize.
  void on_start() override;
  void on_app_pause(bool paused) override;

  // Works out availableReward and lastReward from the store and the clock.
  void CheckRewards();
  // Time left until the next claim: (last claim - now - debugTime) + 24 hours.
  Duration GetTimeDifference();
  // Claims availableReward: pays the prize, saves the calendar's keys (one commit) and raises
  // onClaimPrize; with nothing claimable logs the error line. Then checks again.
  void ClaimPrize();
  // The prize of `day` (1-based).
  const Reward& GetReward(int day) const;
  // Forgets the calendar's keys (saved), so day 1 is offered next.
  void Reset();

  const engine::FieldTable* fields() const override;

 private:
  void pay(const Reward& prize);

  // A last claim that lies ahead of the clock (the clock moved back) counts as made when it
  // was seen, held in memory for the run, so a clock set right again finds the stored claim.
  static inline DateHold held_claim_;
};

}  // namespace game
