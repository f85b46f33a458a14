#include "game/state/Purchase.h"

#include "engine/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/state/SaveData.h"

namespace game {

bool pay_and_save(int price, std::initializer_list<StoreWrite> writes) {
  engine::KeyValueStore* store = engine::KeyValueStore::current();
  if (!store || price < 0) return false;
  // The balance is read inside the write, so another writer's payment is never undone.
  // The store logs a failed save and keeps everything pending for the next one, together.
  return store->update({coins_key}, [&] {
    const int balance = SaveData::Coins();
    if (balance < price) return false;
    store->set_int(coins_key, balance - price);
    for (const StoreWrite& w : writes) {
      if (const int* i = std::get_if<int>(&w.value))
        store->set_int(w.key, *i);
      else
        store->set_float(w.key, std::get<float>(w.value));
    }
    return true;
  });
}

}  // namespace game
