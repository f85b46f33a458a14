// Keeps a running total of every amount claimed from the calendar under "MY_REWARD_KEY",
// while enabled. Nothing else reads it.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace game {

class DailyRewards;

class IntegrationDailyRewards : public engine::Component {
 public:
  static constexpr const char* kTotalKey = "MY_REWARD_KEY";

  engine::Ref<DailyRewards> dailyRewards;

  void on_enable() override;
  void on_disable() override;
  // Adds the day's amount (items count 0) to the total and saves.
  void OnClaimPrizeDailyRewards(int day);

  const engine::FieldTable* fields() const override;

 private:
  int listener_id_ = 0;
};

}  // namespace game
