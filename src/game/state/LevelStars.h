// The best stars won on each level (0 for none yet, 1..3), kept in the store under
// "Stars" + the level number ("Stars12"), written only with the won level's own save
// and never lowered.
#pragma once

#include <string>

namespace engine {
class KeyValueStore;
}

namespace game {

inline constexpr int kMaxStars = 3;

// "Stars" followed by the level number in decimal.
std::string stars_key(int level);
// The best stars of `level`, 0..3; a value out of range or of another type reads as 0
// here (repair_stored_stars brings it back into range once at start-up).
int best_stars(const engine::KeyValueStore& store, int level);
// The sum of every level's best stars.
int total_stars(const engine::KeyValueStore& store, int last_level);
// Sets the level's best to `stars` when that is higher, without saving: the won level's
// save that follows (the unlock, else the coins) commits it. True when it changed.
bool stage_best_stars(engine::KeyValueStore& store, int level, int stars);
// Brings every stored best of levels 1..last_level into 0..3: a whole number out of range
// is clamped, a float or text that spells one is read as it, anything else is dropped;
// one log line each. Does not save. Returns the number of repairs.
int repair_stored_stars(engine::KeyValueStore& store, int last_level);

}  // namespace game
