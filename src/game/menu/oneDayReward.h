// The timed reward: 500 coins that can be collected once every 24 hours. The widget counts
// down to the next availability, saved under "SavedDate", and turns its collect button on
// when it is reached. Read from the wall clock, so --clock-offset moves it.
//
// Faults it answers: an unreadable "SavedDate" (another culture, truncated, tampered) makes
// the reward available with a log line; a clock moved back never stretches the wait beyond
// 24 hours; a second collect before the next availability pays nothing.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/WallClock.h"
#include "engine/ui/Text.h"
#include "game/state/DateHold.h"

namespace engine {
class SceneObject;
}

namespace game {

class oneDayReward : public engine::Component {
 public:
  using TimePoint = engine::WallClock::TimePoint;

  // Store key: the local date and time from which the reward may be collected again.
  static constexpr const char* kSavedDateKey = "SavedDate";
  static constexpr int kCoins = 500;
  static constexpr std::chrono::hours kPeriod{24};

  // The countdown, or "Collect Reward!!".
  engine::Ref<engine::Text> txt_timer;
  // Carries the collect button (on itself or a child).
  engine::Ref<engine::SceneObject> RewardButton;

  // Starts CheckTimer.
  void on_start() override;
  // Counts down once a second until the reward is available, then turns the button on.
  engine::Routine CheckTimer();
  // Collects: the next availability 24 hours from now and 500 coins, in one store commit;
  // then the countdown starts afresh. Pays nothing while the reward is not available.
  void GetReward();

  // Saved-date routines: writes `date` under `key` (round-trip form, any culture reads it).
  static void SaveDate(TimePoint date, std::string_view key);
  // The date under "SavedDate" (whatever `key` says, as the game always has): the round-trip form,
  // else the current culture's general form of older saves; now when absent or unreadable (logged).
  static TimePoint ReadSavedDate(std::string_view key);

  // "10:5:9": the whole hours, minutes and seconds of `remaining` (at most 24 hours), no leading zeros.
  static std::string countdown_text(std::chrono::system_clock::duration remaining);

  const engine::MethodTable* methods() const override;
  const engine::FieldTable* fields() const override;

 private:
  void set_button_interactable(bool interactable);
  // The time left until the reward is available, held within 24 hours (see held_until_).
  std::chrono::system_clock::duration time_left();

  // A saved date more than a day ahead (the clock moved back) waits 24 hours from when it
  // was seen, held in memory for the run, so a clock set right again finds the saved date.
  static inline DateHold held_;
};

}  // namespace game
