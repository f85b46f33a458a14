// The rules on money: what a frame's change of coins, owned cars and items, and unlocked
// levels may be, judged from what the player saw when they asked (the level run they were
// in, the menu) and the amounts of PaymentRules, never from the code's own constants.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameInvariants.h"
#include "game/ads/_ads_manager.h"
#include "game/customs/CustomsKeys.h"
#include "game/menu/MainMenu.h"
#include "game/play/GameManager.h"
#include "game/state/SaveData.h"

namespace game {
namespace {

constexpr int kCars = GameManager::kCarCount;
constexpr int kMaxVariants = 8;

std::string scene_name(const engine::Engine& engine) {
  const engine::Scene* scene = engine.active_scene();
  return scene ? scene->name() : std::string("no scene");
}

// 1 stored as either number type: what makes a car or an item owned.
bool is_one(const engine::KeyValueStore& store, const std::string& key) {
  switch (store.type_of(key)) {
    case engine::KeyValueStore::Type::Int: return store.get_int(key, 0) == 1;
    case engine::KeyValueStore::Type::Float: return store.get_float(key, 0.0f) == 1.0f;
    default: return false;
  }
}

// A key that makes something owned, with what the rules say it costs.
struct OwnedKey {
  std::string key;
  std::string what;  // "car 3", "car 2's spoiler 4"
  int price = 0;     // -1: the settings list no price
  bool free = false;  // given by the rules: car 0, variant 0 of spoilers and rims
};

int price_at(const std::vector<int>& prices, int i) {
  return i >= 0 && static_cast<size_t>(i) < prices.size() ? prices[static_cast<size_t>(i)] : -1;
}

std::vector<OwnedKey> owned_keys(const PaymentRules& r) {
  std::vector<OwnedKey> k;
  for (int car = 0; car < kCars; ++car)
    k.push_back({SaveData::vehicle_key(car), "car " + std::to_string(car), price_at(r.car_prices, car), car == 0});
  for (int car = 0; car < kCars; ++car) {
    const std::string of = "car " + std::to_string(car) + "'s ";
    k.push_back({customs_key(car, kIsFrontCamber), of + "front camber", price_at(r.customs.FrontCamberPrice, car)});
    k.push_back({customs_key(car, kIsRearCamber), of + "rear camber", price_at(r.customs.RearCamberPrice, car)});
    k.push_back({customs_key(car, kIsDropLevel), of + "ride height", price_at(r.customs.heightPrice, car)});
    k.push_back({customs_key(car, kSensor), of + "sensor", price_at(r.customs.sensorPrice, car)});
    for (int v = 0; v < kMaxVariants; ++v) {
      k.push_back({customs_key(car, kSpoiler, v), of + "spoiler " + std::to_string(v), price_at(r.customs.spoilerPrice, v),
                   v == 0});
      k.push_back({customs_key(car, kRim, v), of + "rim " + std::to_string(v), price_at(r.customs.rimPrice, v), v == 0});
    }
  }
  return k;
}

// What the screen was when a rewarded advert was asked for.
struct Asked {
  enum class Where { WonLevel, LostLevel, Level, Menu } where;
  engine::Ref<GameManager> run;
  int level = 0;
  long long bonus = 0;  // a won level's coins, by the rules
  int kind = 0;         // the menu's reward kind
  std::uint64_t serial = 0;
};

// A level run as the rules see it when it starts: the coins a win of it pays.
struct Run {
  engine::Ref<GameManager> manager;
  int level = 0;
  long long bonus = 0;
  bool win_paid = false;
  bool doubled = false;
};

struct Watch {
  explicit Watch(const PaymentRules& r) : rules(r), keys(owned_keys(r)) {}
  PaymentRules rules;
  std::vector<OwnedKey> keys;
  long long checked_frame = -1;

  // Last frame's values.
  int coins = -1;
  int levels = -1;
  int selected = 0;
  std::vector<char> owned;
  std::vector<std::string> markers;  // "rewardRate", "share", "SavedDate", "LastRewardTime"
  const engine::KeyValueStore* store = nullptr;
  std::uint64_t revision = 0;

  // This frame's change.
  long long coin_delta = 0;
  int levels_before = -1;
  int selected_before = 0;
  std::vector<size_t> newly_owned;
  bool marker_written = false;
  bool calendar_claimed = false;
  std::optional<Asked> granted;  // the request paid this frame

  std::vector<Run> runs;  // the level runs of this process, latest last (a few)
  std::optional<Asked> asked;
  engine::Ref<_ads_manager> ads;
  std::uint64_t grants_seen = 0;

  Run* run_of(const GameManager* m) {
    for (Run& r : runs)
      if (r.manager.get() == m && m) return &r;
    return nullptr;
  }
};

long long bonus_of(const PaymentRules& r, int level, int levels_finished, bool last_level_won) {
  const bool first = level >= last_level ? !last_level_won : level > levels_finished;
  return first ? static_cast<long long>(level) * r.coins_per_level : r.replay_coins;
}

void note_run(Watch& w, engine::Engine& engine) {
  GameManager* manager = GameManager::_instance.get();
  if (!manager || w.run_of(manager)) return;
  const engine::KeyValueStore* store = engine.store();
  const bool last_won = store && store->get_int(last_level_won_key, 0) == 1;
  const int level = SaveData::_current_level_selected;
  w.runs.push_back({manager->ref<GameManager>(), level, bonus_of(w.rules, level, SaveData::level(), last_won)});
  if (w.runs.size() > 4) w.runs.erase(w.runs.begin());
}

void note_request(Watch& w) {
  _ads_manager* ads = _ads_manager::Instance();
  w.granted.reset();
  if (ads != w.ads.get()) {  // another service (a fresh start): its counts start afresh
    w.ads = ads ? ads->ref<_ads_manager>() : engine::Ref<_ads_manager>();
    w.grants_seen = ads ? ads->rewards_granted : 0;
    w.asked.reset();
  }
  if (!ads) return;
  const bool pending = ads->pending_reward.has_value();
  if (ads->rewards_granted != w.grants_seen && w.asked) w.granted = std::exchange(w.asked, std::nullopt);
  w.grants_seen = ads->rewards_granted;
  // A new request (or one that replaced the last): what the screen showed when it was made.
  if (pending && (!w.asked || w.asked->serial != ads->pending_reward->serial)) {
    Asked a{Asked::Where::Menu};
    if (GameManager* manager = GameManager::_instance.get()) {
      a.run = manager->ref<GameManager>();
      a.level = SaveData::_current_level_selected;
      const Run* run = w.run_of(manager);
      a.bonus = run ? run->bonus : 0;
      a.where = SaveData::is_game_completed ? Asked::Where::WonLevel
                : SaveData::is_game_failed  ? Asked::Where::LostLevel
                                            : Asked::Where::Level;
    } else {
      a.kind = ads->reward;
    }
    a.serial = ads->pending_reward->serial;
    w.asked = a;
  }
}

// Reads this frame's values once, whichever rule asks first.
Watch& observe(Watch& w, engine::Engine& engine) {
  const long long frame = engine.time().frame_count();
  if (w.checked_frame == frame) return w;
  w.checked_frame = frame;
  note_run(w, engine);
  note_request(w);

  const bool first = w.coins < 0;
  const int coins = SaveData::Coins();
  w.coin_delta = first ? 0 : static_cast<long long>(coins) - w.coins;
  w.coins = coins;
  w.levels_before = first ? SaveData::level() : w.levels;
  w.levels = SaveData::level();
  w.selected_before = first ? SaveData::_current_level_selected : w.selected;
  w.selected = SaveData::_current_level_selected;

  w.newly_owned.clear();
  w.marker_written = false;
  w.calendar_claimed = false;
  const engine::KeyValueStore* store = engine::KeyValueStore::current();
  // Frames that change no key skip reading them again.
  if (store && (store != w.store || store->revision() != w.revision)) {
    const bool new_store = w.store == nullptr || store != w.store;
    std::vector<char> owned(w.keys.size());
    for (size_t i = 0; i < w.keys.size(); ++i) owned[i] = is_one(*store, w.keys[i].key) ? 1 : 0;
    std::vector<std::string> markers;
    for (const char* key : {"rewardRate", "share"}) markers.push_back(std::to_string(store->get_int(key, 0)));
    for (const char* key : {"SavedDate", "LastRewardTime"}) markers.push_back(store->get_string(key, ""));
    if (!new_store) {
      for (size_t i = 0; i < owned.size(); ++i)
        if (owned[i] && !w.owned[i]) w.newly_owned.push_back(i);
      w.marker_written = markers != w.markers;
      w.calendar_claimed = markers[3] != w.markers[3] && !markers[3].empty();
    }
    w.owned = std::move(owned);
    w.markers = std::move(markers);
    w.store = store;
    w.revision = store->revision();
  }
  return w;
}

// A calendar prize that owns `key` (an item prize).
bool is_item_prize(const PaymentRules& r, const std::string& key) {
  for (const Reward& p : r.prizes)
    if (p.is_item() && p.prefsName == key) return true;
  return false;
}

std::string check_owned(Watch& w) {
  long long prices = 0;
  for (size_t i : w.newly_owned) {
    const OwnedKey& k = w.keys[i];
    if (k.free || (w.calendar_claimed && is_item_prize(w.rules, k.key))) continue;
    if (k.price <= 0)
      return k.what + " became owned for nothing (the price list gives " + std::to_string(k.price) +
             "; only car 0 and the first spoiler and rims are free)";
    prices += k.price;
  }
  if (w.newly_owned.empty() || -w.coin_delta == prices || (prices == 0 && w.coin_delta >= 0)) return {};
  return "what became owned costs " + std::to_string(prices) + " but the coins changed by " +
         std::to_string(w.coin_delta);
}

std::string check_coins(Watch& w, engine::Engine& engine) {
  const long long delta = w.coin_delta;
  if (delta == 0) return {};
  GameManager* manager = GameManager::_instance.get();
  Run* run = w.run_of(manager);
  // A won level pays its coins once; a doubling advert pays them once more.
  if (run && SaveData::is_game_completed && delta > 0 && !run->win_paid && delta == run->bonus) {
    run->win_paid = true;
    return {};
  }
  if (w.granted && w.granted->where == Asked::Where::WonLevel && delta == w.granted->bonus) {
    Run* asked = w.run_of(w.granted->run.get());
    if (!asked || !asked->doubled) {
      if (asked) asked->doubled = true;
      return {};
    }
  }
  if (w.granted && w.granted->where == Asked::Where::Menu && w.granted->kind != _ads_manager::kCalendarReward &&
      delta == w.rules.menu_advert_coins)
    return {};
  // In the menu: a debit pays for what became owned (check_owned has its amount); a credit
  // comes with its reward's marker (rating, sharing, the timed reward, a calendar day).
  if (!manager && delta < 0 && !w.newly_owned.empty()) return {};
  if (!manager && delta > 0 && w.marker_written) return {};
  return "coins went from " + std::to_string(w.coins - delta) + " to " + std::to_string(w.coins) + " in " +
         scene_name(engine) +
         (run ? " (this level run pays " + std::to_string(run->bonus) + (run->win_paid ? ", paid already)" : ")")
              : std::string());
}

std::string check_levels(Watch& w) {
  if (w.levels > last_level) return "\"LevelsUnlocked\" is " + std::to_string(w.levels);
  if (w.levels < w.levels_before)
    return "\"LevelsUnlocked\" fell from " + std::to_string(w.levels_before) + " to " + std::to_string(w.levels);
  // It rises with the win of the level being played, or by a reward (judged by the next rule).
  if (w.levels > w.levels_before && !w.granted &&
      !(GameManager::_instance && SaveData::is_game_completed && w.levels == SaveData::_current_level_selected))
    return "\"LevelsUnlocked\" rose from " + std::to_string(w.levels_before) + " to " + std::to_string(w.levels) +
           " without a win or a skip of that level";
  return {};
}

std::string check_reward_place(Watch& w) {
  if (!w.granted) return {};
  const Asked& a = *w.granted;
  const bool moved = w.selected != w.selected_before;
  switch (a.where) {
    case Asked::Where::WonLevel:
      if (w.levels != w.levels_before || moved)
        return "the doubling asked for on won level " + std::to_string(a.level) + " unlocked or loaded another level";
      return {};
    case Asked::Where::LostLevel:
    case Asked::Where::Level: {
      const int want = a.level < last_level ? std::max(w.levels_before, a.level) : w.levels_before;
      if (w.levels != want || w.coin_delta != 0)
        return "the skip asked for on level " + std::to_string(a.level) + " left \"LevelsUnlocked\" at " +
               std::to_string(w.levels) + " and changed the coins by " + std::to_string(w.coin_delta);
      // Going on to the next level is the skip's own, from the lost panel that asked.
      if (moved && !(w.selected_before == a.level && w.selected == a.level + 1))
        return "the skip of level " + std::to_string(a.level) + " moved level " + std::to_string(w.selected_before) +
               " on to " + std::to_string(w.selected);
      return {};
    }
    case Asked::Where::Menu:
      if (w.levels != w.levels_before || moved)
        return "a reward asked for in the menu changed the levels (\"LevelsUnlocked\" " + std::to_string(w.levels_before) +
               " to " + std::to_string(w.levels) + ", level " + std::to_string(w.selected_before) + " to " +
               std::to_string(w.selected) + ")";
      return {};
  }
  return {};
}

}  // namespace

void add_payment_invariants(engine::Invariants& invariants, const PaymentRules& rules) {
  auto watch = std::make_shared<Watch>(rules);
  invariants.add("coins change only by a payment or purchase the rules allow",
                 [watch](engine::Engine& e) { return check_coins(observe(*watch, e), e); });
  invariants.add("a car or item becomes owned only with its price paid",
                 [watch](engine::Engine& e) { return check_owned(observe(*watch, e)); });
  invariants.add("\"LevelsUnlocked\" within 0..500, never lower, raised only by a win or a skip of that level",
                 [watch](engine::Engine& e) { return check_levels(observe(*watch, e)); });
  invariants.add("a reward is paid only to the place that asked",
                 [watch](engine::Engine& e) { return check_reward_place(observe(*watch, e)); });
}

}  // namespace game
