/*
 * Adds the amount of a claimed day to one saved number. Enabling subscribes to the calendar's
 * claim event and stores the listener id, which disabling needs to unsubscribe the same callback.
 */
#include "game/daily/IntegrationDailyRewards.h"

#include <climits>

#include "engine/FieldTable.h"
#include "engine/store/KeyValueStore.h"
#include "game/daily/DailyRewards.h"

namespace game {

void IntegrationDailyRewards::on_enable() {
  if (DailyRewards* rewards = dailyRewards.get()) {
    auto self = ref<IntegrationDailyRewards>();
    // The callback tests its reference first, so a claim does nothing once this component is gone.
    listener_id_ = rewards->onClaimPrize.add([self](int day) {
      if (self) self->OnClaimPrizeDailyRewards(day);
    });
  }
}

void IntegrationDailyRewards::on_disable() {
  if (DailyRewards* rewards = dailyRewards.get()) rewards->onClaimPrize.remove(listener_id_);
}

void IntegrationDailyRewards::OnClaimPrizeDailyRewards(int day) {
  DailyRewards* rewards = dailyRewards.get();
  engine::KeyValueStore* store = engine::KeyValueStore::current();
  if (!rewards || !store) return;
  const int amount = rewards->GetReward(day).reward;
  // Summed as long long and capped: a stored 2147483600 plus 100 is saved as 2147483647 instead of
  // overflowing int. Amounts of 0 or less add nothing.
  const long long total = static_cast<long long>(store->get_int(kTotalKey, 0)) + (amount > 0 ? amount : 0);
  store->set_int(kTotalKey, total > INT_MAX ? INT_MAX : static_cast<int>(total));
  store->save();
}

const engine::FieldTable* IntegrationDailyRewards::fields() const {
  using engine::FieldTable;
  using T = IntegrationDailyRewards;
  static const FieldTable table("IntegrationDailyRewards",
                                {FieldTable::field<T>("dailyRewards", &T::dailyRewards, "DailyRewards")});
  return &table;
}

}  // namespace game
