/*
 * Keeps each level's best star count in the key-value store, one integer key per level. Reading is
 * strict, so a value of another type or out of range counts as 0, and the repair pass turns such
 * values into proper integers. Both writers only change the store in memory; the caller has to
 * save.
 */
#include "game/state/LevelStars.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "engine/Log.h"
#include "engine/store/KeyValueStore.h"

namespace game {
namespace {

using Type = engine::KeyValueStore::Type;

// The whole number a float or text value spells exactly ("2", 2.0), or nothing.
std::optional<int> spelled_number(const engine::KeyValueStore& store, const std::string& key) {
  if (store.type_of(key) == Type::Float) {
    const float f = store.get_float(key, 0.0f);
    // The finite and range tests come before the cast, which is undefined for a float outside int.
    // 2.0 gives 2, 2.5 gives nothing.
    if (!std::isfinite(f) || f != std::trunc(f) || std::abs(f) > 1e6f) return std::nullopt;
    return static_cast<int>(f);
  }
  const std::string text = store.get_string(key, "");
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be used up, so "2x", " 2" and an empty text give nothing.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

}  // namespace

std::string stars_key(int level) { return "Stars" + std::to_string(level); }

int best_stars(const engine::KeyValueStore& store, int level) {
  const std::string key = stars_key(level);
  if (store.type_of(key) != Type::Int) return 0;
  const int v = store.get_int(key, 0);
  return v >= 0 && v <= kMaxStars ? v : 0;
}

int total_stars(const engine::KeyValueStore& store, int last_level) {
  int total = 0;
  for (int level = 1; level <= last_level; ++level) total += best_stars(store, level);
  return total;
}

bool stage_best_stars(engine::KeyValueStore& store, int level, int stars) {
  stars = std::clamp(stars, 0, kMaxStars);
  // An equal result writes nothing. A stored 7 reads as 0 here, so a win with 2 stars replaces it.
  if (stars <= best_stars(store, level)) return false;
  store.set_int(stars_key(level), stars);
  return true;
}

int repair_stored_stars(engine::KeyValueStore& store, int last_level) {
  int repairs = 0;
  for (int level = 1; level <= last_level; ++level) {
    const std::string key = stars_key(level);
    const Type type = store.type_of(key);
    if (type == Type::None) continue;
    std::optional<int> v = type == Type::Int ? std::optional<int>(store.get_int(key, 0)) : spelled_number(store, key);
    if (!v) {
      engine::log("LevelStars: '" + key + "' held \"" + store.get_string(key, "") + "\", not a number of stars; dropped");
      store.remove(key);
      ++repairs;
      continue;
    }
    const int held = std::clamp(*v, 0, kMaxStars);
    // A float 2.0 is rewritten although its number is fine, because best_stars accepts only the
    // integer type.
    if (type == Type::Int && held == *v) continue;
    engine::log("LevelStars: '" + key + "' held " + std::to_string(*v) + (type == Type::Int ? "" : " as a float or text") +
                "; set to " + std::to_string(held));
    store.set_int(key, held);
    ++repairs;
  }
  return repairs;
}

}  // namespace game
