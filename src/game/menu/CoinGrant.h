// Paying a reward: the coins and the keys that mark the reward as taken reach the store
// in one commit, so a crash can neither pay without the marker (and pay again later) nor
// keep the marker without the coins.
#pragma once

#include <functional>

namespace engine {
class KeyValueStore;
}

namespace game {

// Runs `mark` (writes the marker keys, unsaved), adds `coins` to the balance and saves the
// store once. False (logged) when no store is open, and then nothing is written.
bool grant_coins(long long coins, const std::function<void(engine::KeyValueStore&)>& mark);

}  // namespace game
