#include "game/GameInvariants.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/ads/_ads_manager.h"
#include "game/play/GameManager.h"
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
};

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
  if (before < 0 || coins == before) return {};
  const long long delta = static_cast<long long>(coins) - before;
  // A won level pays its coins.
  if (manager && SaveData::is_game_completed && delta > 0 && w.paid + delta <= w.allowed) {
    w.paid += delta;
    return {};
  }
  // The menu's purchases and rewards add their rules here.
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
                   if (levels > max_level) return "\"LevelsUnlocked\" is " + std::to_string(levels);
                   if (before >= 0 && levels < before) {
                     return "\"LevelsUnlocked\" fell from " + std::to_string(before) + " to " + std::to_string(levels);
                   }
                   return {};
                 });
  invariants.add("time never stopped without the pause panel", [](engine::Engine& engine) -> std::string {
    if (engine.time().time_scale() != 0.0f || engine.find("_level_pause_panel")) return {};
    return "the time scale is 0 in " + scene_name(engine) + " and no pause panel is shown";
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
  // The menu's panel-history rule goes here once the menu has its panels.
}

}  // namespace game
