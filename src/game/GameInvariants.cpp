#include "game/GameInvariants.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "game/ads/_ads_manager.h"
#include "game/customs/CustomsKeys.h"
#include "game/menu/MainMenu.h"
#include "game/play/GameManager.h"
#include "game/state/LevelStars.h"
#include "game/state/SaveData.h"

namespace game {
namespace {

std::string scene_name(const engine::Engine& engine) {
  const engine::Scene* scene = engine.active_scene();
  return scene ? scene->name() : std::string("no scene");
}

// What one level run may pay: its win (a first win pays the level number x 25, a replay 50),
// once more when a rewarded advert doubles it.
struct CoinWatch {
  int last = -1;
  engine::Ref<GameManager> run;
  long long paid = 0;
  long long allowed = 0;
  // The store's marks of what the menu sells and gives, as read last frame, and the
  // store's revision then: frames that change no key skip reading them again.
  std::vector<std::string> marks;
  const engine::KeyValueStore* marked_store = nullptr;
  std::uint64_t marked_revision = 0;
};

constexpr int kCars = GameManager::kCarCount;
constexpr int kMaxVariants = 8;

// 1 stored as either number type: what makes a car or an item owned.
bool is_one(const engine::KeyValueStore& store, const std::string& key) {
  switch (store.type_of(key)) {
    case engine::KeyValueStore::Type::Int: return store.get_int(key, 0) == 1;
    case engine::KeyValueStore::Type::Float: return store.get_float(key, 0.0f) == 1.0f;
    default: return false;
  }
}

// Every key whose change goes with coins in the menu, in a fixed order: the cars' and the
// shop items' ownership ("1"/"0"), then the reward markers' values as texts. The key names
// are made once: the monkey reads them after every frame.
const std::vector<std::string>& owned_keys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    for (int car = 0; car < kCars; ++car) k.push_back(SaveData::vehicle_key(car));
    for (int car = 0; car < kCars; ++car) {
      for (std::string_view item : {kIsFrontCamber, kIsRearCamber, kIsDropLevel, kSensor})
        k.push_back(customs_key(car, item));
      for (int v = 0; v < kMaxVariants; ++v) {
        k.push_back(customs_key(car, kSpoiler, v));
        k.push_back(customs_key(car, kRim, v));
      }
    }
    return k;
  }();
  return keys;
}

std::vector<std::string> menu_marks(const engine::KeyValueStore& store) {
  std::vector<std::string> m;
  m.reserve(owned_keys().size() + 4);
  for (const std::string& key : owned_keys()) m.push_back(is_one(store, key) ? "1" : "0");
  for (const char* key : {"rewardRate", "share"}) m.push_back(std::to_string(store.get_int(key, 0)));
  for (const char* key : {"SavedDate", "LastRewardTime"}) m.push_back(store.get_string(key, ""));
  return m;
}

// Whether the menu may have changed the coins by `delta` this frame: a purchase takes a car's
// price with the car now owned, or a price with a shop item now owned; a reward comes with
// its marker written (rating, sharing, the timed reward, a calendar day) or is an advert's.
bool menu_may_pay(long long delta, const std::vector<std::string>& before, const std::vector<std::string>& now) {
  const size_t cars = kCars;
  const size_t items_end = owned_keys().size();
  if (before.size() != now.size()) return false;
  if (delta < 0) {
    for (size_t i = 0; i < items_end; ++i) {
      if (before[i] == "1" || now[i] != "1") continue;
      if (i >= cars) return true;
      const MainMenu* menu = MainMenu::instance.get();
      if (!menu || i >= menu->VehicleCurrency.size()) return true;
      return -delta == menu->VehicleCurrency[i];
    }
    return false;
  }
  for (size_t i = items_end; i < now.size(); ++i)
    if (before[i] != now[i]) return true;
  return delta == _ads_manager::kMenuRewardCoins;
}

std::string check_coin_change(CoinWatch& w, engine::Engine& engine) {
  const int coins = SaveData::Coins();
  GameManager* manager = GameManager::_instance.get();
  if (manager != w.run.get()) {
    w.run = manager ? manager->ref<GameManager>() : engine::Ref<GameManager>();
    const int level = SaveData::_current_level_selected;
    w.paid = 0;
    w.allowed = 2LL * (level > SaveData::level() ? static_cast<long long>(level) * GameManager::kCoinsPerLevel
                                                 : GameManager::kReplayCoins);
  }
  const int before = w.last;
  w.last = coins;
  // Coins written means the store changed, so the marks are read again on every frame that matters.
  std::vector<std::string> marks_before;
  if (const engine::KeyValueStore* store = engine::KeyValueStore::current();
      store && (store != w.marked_store || store->revision() != w.marked_revision)) {
    marks_before = std::exchange(w.marks, menu_marks(*store));
    w.marked_store = store;
    w.marked_revision = store->revision();
  }
  if (before < 0 || coins == before) return {};
  const long long delta = static_cast<long long>(coins) - before;
  // A won level pays its coins.
  if (manager && SaveData::is_game_completed && delta > 0 && w.paid + delta <= w.allowed) {
    w.paid += delta;
    return {};
  }
  if (!manager && menu_may_pay(delta, marks_before, w.marks)) return {};
  return "coins went from " + std::to_string(before) + " to " + std::to_string(coins) + " in " + scene_name(engine) +
         (manager
              ? " (this level run has paid " + std::to_string(w.paid) + " of at most " + std::to_string(w.allowed) + ")"
              : std::string());
}

}  // namespace

void add_game_invariants(engine::Invariants& invariants) {
  invariants.add("coins never below 0", [](engine::Engine&) -> std::string {
    const int coins = SaveData::Coins();
    return coins < 0 ? "coins are " + std::to_string(coins) : std::string();
  });
  invariants.add(
      "coins change only by a payment or purchase the rules allow",
      [watch = std::make_shared<CoinWatch>()](engine::Engine& engine) { return check_coin_change(*watch, engine); });
  invariants.add("\"LevelsUnlocked\" never above 500 and never lower",
                 [last = std::make_shared<int>(-1)](engine::Engine&) -> std::string {
                   const int levels = SaveData::level();
                   const int before = std::exchange(*last, levels);
                   if (levels > last_level) return "\"LevelsUnlocked\" is " + std::to_string(levels);
                   if (before >= 0 && levels < before) {
                     return "\"LevelsUnlocked\" fell from " + std::to_string(before) + " to " + std::to_string(levels);
                   }
                   return {};
                 });
  invariants.add("a level's stars stay within 0..3, never fall, and rise only when that level is won",
                 [seen = std::make_shared<std::vector<int>>(),
                  revision = std::make_shared<std::uint64_t>(0)](engine::Engine& engine) -> std::string {
                   const engine::KeyValueStore* store = engine.store();
                   // Read again only when the store has changed.
                   if (!store || (!seen->empty() && store->revision() == *revision)) return {};
                   *revision = store->revision();
                   std::vector<int> now(last_level + 1, 0);
                   for (int n = 1; n <= last_level; ++n) now[static_cast<size_t>(n)] = store->get_int(stars_key(n), 0);
                   std::vector<int> before = std::exchange(*seen, now);
                   if (before.empty()) return {};
                   for (int n = 1; n <= last_level; ++n) {
                     const int was = before[static_cast<size_t>(n)], is = now[static_cast<size_t>(n)];
                     const std::string level = "level " + std::to_string(n);
                     if (is < 0 || is > kMaxStars) return level + " has " + std::to_string(is) + " stars";
                     if (is < was) return level + "'s stars fell from " + std::to_string(was) + " to " + std::to_string(is);
                     if (is > was && !(SaveData::is_game_completed && SaveData::_current_level_selected == n))
                       return level + "'s stars rose to " + std::to_string(is) + " without winning it";
                   }
                   return {};
                 });
  invariants.add("time never stopped without the pause panel or an advert", [](engine::Engine& engine) -> std::string {
    // A full-screen advert holds the game still while it shows, as a phone does.
    if (engine.time().time_scale() != 0.0f || engine.find("_level_pause_panel") || engine.find("TestAdFullScreen"))
      return {};
    return "the time scale is 0 in " + scene_name(engine) + " and neither the pause panel nor an advert is shown";
  });
  invariants.add("one advertising service", [](engine::Engine& engine) -> std::string {
    std::vector<_ads_manager*> found;
    int live = 0;
    engine.for_each_root([&](engine::SceneObject& root) {
      found.clear();
      root.get_components_in_children(found, true);
      for (_ads_manager* ads : found) live += ads->object().destroy_pending() ? 0 : 1;
    });
    return live > 1 ? std::to_string(live) + " advertising services are alive in " + scene_name(engine) : std::string();
  });
  invariants.add("no scene load started twice", [](engine::Engine& engine) -> std::string {
    const int repeated = engine.repeated_scene_loads();
    return repeated > 0 ? std::to_string(repeated) + " scene loads were asked for while one was under way, in " +
                              scene_name(engine)
                        : std::string();
  });
  invariants.add("the menu's panel history holds", [](engine::Engine&) -> std::string {
    const MainMenu* menu = MainMenu::instance.get();
    // Once a level is chosen the loading panel covers the menu until the scene changes.
    if (!menu || menu->leaving() || menu->history_holds()) return {};
    std::string shown;
    for (const auto& p : menu->Panels) shown += (shown.empty() ? "" : ", ") + (p ? p->name() : std::string("(gone)"));
    const engine::SceneObject* current = menu->current_panel();
    return "the history [" + shown + "] does not end at the current panel (" +
           (current ? current->name() + (current->active_self() ? "" : ", hidden") : std::string("none")) +
           "), or another of its panels is shown";
  });
}

}  // namespace game
