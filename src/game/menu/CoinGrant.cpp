#include "game/menu/CoinGrant.h"

#include "engine/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/state/SaveData.h"

namespace game {

bool grant_coins(long long coins, const std::function<void(engine::KeyValueStore&)>& mark) {
  engine::KeyValueStore* store = engine::KeyValueStore::current();
  if (!store) {
    engine::log("reward not paid: no store is open");
    return false;
  }
  if (mark) mark(*store);
  // add_coins saves as it writes the balance; the explicit save covers a balance already at its limit.
  SaveData::add_coins(coins);
  if (store->has_pending_changes()) store->save();
  return true;
}

}  // namespace game
