#include "game/menu/oneDayReward.h"

#include "engine/FieldTable.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/store/KeyValueStore.h"
#include "engine/text/Messages.h"
#include "engine/ui/Button.h"
#include "game/menu/CoinGrant.h"
#include "services/Culture.h"
#include "services/DateText.h"

namespace game {
namespace {

using Duration = std::chrono::system_clock::duration;

// The saved date, or `now` when there is none or it cannot be read (logged).
oneDayReward::TimePoint read_saved_date(oneDayReward::TimePoint now) {
  const engine::KeyValueStore* store = engine::KeyValueStore::current();
  if (!store || !store->has(oneDayReward::kSavedDateKey)) return now;
  const std::string text = store->get_string(oneDayReward::kSavedDateKey, "");
  if (auto t = services::from_round_trip(text)) return *t;
  if (auto t = services::from_general(services::Culture::current().name(), text)) return *t;
  engine::log("SavedDate \"" + text + "\" cannot be read; the timed reward is available");
  return now;
}

}  // namespace

void oneDayReward::on_start() { start_routine(CheckTimer()); }

Duration oneDayReward::time_left() {
  // One reading of the clock, so "none saved" is exactly zero.
  const auto now = engine::WallClock::now();
  const engine::KeyValueStore* store = engine::KeyValueStore::current();
  const std::string stored = store ? store->get_string(kSavedDateKey, "") : std::string();
  const bool was_holding = held_.holding();
  const auto until = held_.apply(stored, read_saved_date(now), now + kPeriod);
  if (held_.holding() && !was_holding)
    engine::log("SavedDate lies more than 24 hours ahead (clock moved back?); the reward waits 24 hours from now");
  return until - now;
}

void oneDayReward::set_button_interactable(bool interactable) {
  if (!RewardButton) return;
  if (auto* b = RewardButton->get_component_in_children<engine::Button>(true)) b->set_interactable(interactable);
}

engine::Routine oneDayReward::CheckTimer() {
  Duration remaining = time_left();
  set_button_interactable(remaining <= Duration::zero());
  while (remaining > Duration::zero()) {
    // Read again each second, so a clock moved back meanwhile is held within 24 hours too.
    remaining = time_left();
    if (remaining <= Duration::zero()) break;  // turn the button on now, not a second later
    if (txt_timer) txt_timer->text = countdown_text(remaining);
    co_await engine::wait_seconds(1.0f);
  }
  if (RewardButton) RewardButton->set_active(true);
  set_button_interactable(true);
  // TRANSLATORS: on the free-coins panel once the daily reward can be collected again.
  if (txt_timer) txt_timer->show_message(engine::tr_noop("Collect Reward!!"));
  engine::log("StopCoroutine");
}

void oneDayReward::GetReward() {
  if (time_left() > Duration::zero()) {
    engine::log("oneDayReward: the reward is not available yet; nothing paid");
    return;
  }
  const TimePoint now = engine::WallClock::now();
  bool paid = grant_coins(kCoins, [now](engine::KeyValueStore&) { SaveDate(now + kPeriod, kSavedDateKey); });
  if (!paid) return;
  stop_all_routines();
  start_routine(CheckTimer());
}

void oneDayReward::SaveDate(TimePoint date, std::string_view key) {
  if (auto* store = engine::KeyValueStore::current()) store->set_string(key, services::to_round_trip(date));
}

oneDayReward::TimePoint oneDayReward::ReadSavedDate(std::string_view /*key*/) {
  return read_saved_date(engine::WallClock::now());
}

std::string oneDayReward::countdown_text(Duration remaining) {
  if (remaining < Duration::zero()) remaining = Duration::zero();
  const long long total = std::chrono::duration_cast<std::chrono::seconds>(remaining).count();
  // The wait is held within 24 hours, so the whole hours never need a days part (24:0:0 at most).
  const auto& culture = services::Culture::current();
  return culture.f0(static_cast<double>(total / 3600)) + ":" + culture.f0(static_cast<double>(total / 60 % 60)) + ":" +
         culture.f0(static_cast<double>(total % 60));
}

const engine::MethodTable* oneDayReward::methods() const {
  using engine::MethodTable;
  static const MethodTable table("oneDayReward", {MethodTable::method("GetReward", &oneDayReward::GetReward)});
  return &table;
}

const engine::FieldTable* oneDayReward::fields() const {
  using engine::FieldTable;
  using T = oneDayReward;
  static const FieldTable table("oneDayReward", {
                                                    FieldTable::field<T>("txt_timer", &T::txt_timer, "Text"),
                                                    FieldTable::field<T>("RewardButton", &T::RewardButton),
                                                });
  return &table;
}

}  // namespace game
