/*
 * Registers the game's rules under readable names as checks that return empty text while a rule
 * holds and a sentence describing the breach otherwise. They read the game through its shared
 * state: SaveData, the current MainMenu and GameManager, and the engine's scene, clock and store.
 * Rules that compare frames keep their earlier values behind shared pointers captured by their
 * lambdas, so separate calls to add_game_invariants do not mix their histories. The money rules
 * are added from here too, between the coin and star rules.
 */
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
#include "game/play/VehicleBody.h"
#include "game/state/LevelStars.h"
#include "game/state/SaveData.h"

namespace game {
namespace {

std::string scene_name(const engine::Engine& engine) {
  const engine::Scene* scene = engine.active_scene();
  return scene ? scene->name() : std::string("no scene");
}

// A dialog of the menu and the panel it belongs to: shown only over that panel.
struct DialogOf {
  const char* dialog;
  // Pointers to members rather than to panels, so one static table serves whichever menu is
  // current. A dialog with a single owner names the same panel twice.
  engine::Ref<engine::SceneObject> MainMenu::*panel;
  engine::Ref<engine::SceneObject> MainMenu::*or_panel;
};

std::string check_dialogs(engine::Engine& engine) {
  const MainMenu* menu = MainMenu::instance.get();
  if (!menu || menu->leaving()) return {};
  static const DialogOf dialogs[] = {
      {"ConfirmBuypanel", &MainMenu::modification_panel, &MainMenu::modification_panel},
      {"lock_Panel", &MainMenu::garage_panel, &MainMenu::modification_panel},
  };
  const engine::SceneObject* current = menu->current_panel();
  for (const DialogOf& d : dialogs) {
    if (!engine.find(d.dialog)) continue;
    // The test for a current panel comes first: without it, a menu with no current panel would
    // match a panel reference that is also null, and the dialog would pass.
    if (current && (current == (menu->*d.panel).get() || current == (menu->*d.or_panel).get())) continue;
    return std::string(d.dialog) + " is shown over " + (current ? current->name() : std::string("no panel"));
  }
  return {};
}

// A car off the lot loses: the level is decided within a few seconds of it leaving.
constexpr double kOffLotSeconds = 3.0;

// off_since belongs to the caller and holds the time the car was first seen off the lot, or -1
// when no count is running. Left at 10.0, the car still passes at 13.0, as exactly 3 seconds is
// allowed; at 13.5 it is reported as 3 s, since the cast drops the fraction.
std::string check_off_lot(engine::Engine& engine, double& off_since) {
  const GameManager* manager = GameManager::_instance.get();
  const engine::SceneObject* car = manager ? manager->_vehicles.get() : nullptr;
  const VehicleBody* body = car && car->active_in_hierarchy() ? car->get_component<VehicleBody>() : nullptr;
  const bool decided = SaveData::is_game_completed || SaveData::is_game_failed;
  // A missing or inactive car, a decided level or a return to the lot clears the count, so only
  // one unbroken stretch is measured.
  if (!body || decided || !body->off_the_lot()) {
    off_since = -1.0;
    return {};
  }
  const double now = engine.time().time();
  if (off_since < 0.0) off_since = now;
  if (now - off_since <= kOffLotSeconds) return {};
  return "the car has been off the lot of level " + std::to_string(SaveData::_current_level_selected) + " for " +
         std::to_string(static_cast<int>(now - off_since)) + " s and the level is still playing";
}

}  // namespace

void add_game_invariants(engine::Invariants& invariants, const PaymentRules& rules) {
  invariants.add("coins never below 0", [](engine::Engine&) -> std::string {
    const int coins = SaveData::Coins();
    return coins < 0 ? "coins are " + std::to_string(coins) : std::string();
  });
  add_payment_invariants(invariants, rules);
  invariants.add("a level's stars stay within 0..3, never fall, and rise only when that level is won",
                 [seen = std::make_shared<std::vector<int>>(),
                  revision = std::make_shared<std::uint64_t>(0)](engine::Engine& engine) -> std::string {
                   // The empty test forces a first reading: a store still at revision 0 would
                   // match the initial 0 and leave nothing to compare with later.
                   const engine::KeyValueStore* store = engine.store();
                   // Read again only when the store has changed.
                   if (!store || (!seen->empty() && store->revision() == *revision)) return {};
                   *revision = store->revision();
                   // One slot more than there are levels, so level n sits at index n and index 0
                   // stays unused. A level with no stored stars counts as 0.
                   std::vector<int> now(last_level + 1, 0);
                   for (int n = 1; n <= last_level; ++n) now[static_cast<size_t>(n)] = store->get_int(stars_key(n), 0);
                   // The new values replace the old before any test, so a fall from 2 to 1 is
                   // reported once and 1 is then the base for the next change.
                   std::vector<int> before = std::exchange(*seen, now);
                   // The first reading only sets the base.
                   if (before.empty()) return {};
                   for (int n = 1; n <= last_level; ++n) {
                     const int was = before[static_cast<size_t>(n)], is = now[static_cast<size_t>(n)];
                     const std::string level = "level " + std::to_string(n);
                     if (is < 0 || is > kMaxStars) return level + " has " + std::to_string(is) + " stars";
                     if (is < was) return level + "'s stars fell from " + std::to_string(was) + " to " + std::to_string(is);
                     // A rise from 1 to 3 on level 7 passes only while the completed flag is set
                     // and 7 is still the selected level.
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
      // A later scene's copy destroys itself in on_create and can still be found until it is
      // removed, so objects awaiting destruction are not counted.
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
  invariants.add("a shown dialog's panel is shown", check_dialogs);
  // The start time sits behind a shared pointer because a lambda's own captures are const when it
  // runs, and copies of the lambda must share one count.
  invariants.add("a car that left the lot loses within a few seconds",
                 [off_since = std::make_shared<double>(-1.0)](engine::Engine& engine) {
                   return check_off_lot(engine, *off_since);
                 });
  invariants.add("the menu's panel history holds", [](engine::Engine&) -> std::string {
    const MainMenu* menu = MainMenu::instance.get();
    // Once a level is chosen the loading panel covers the menu until the scene changes.
    if (!menu || menu->leaving() || menu->history_holds()) return {};
    std::string shown;
    for (const auto& p : menu->Panels) shown += (shown.empty() ? "" : ", ") + (p ? p->name() : std::string("(gone)"));
    const engine::SceneObject* current = menu->current_panel();
    // One message serves several breaches: ", hidden" marks a current panel that is itself
    // inactive, and "(gone)" in the list marks an entry whose panel no longer exists.
    return "the history [" + shown + "] does not end at the current panel (" +
           (current ? current->name() + (current->active_self() ? "" : ", hidden") : std::string("none")) +
           "), or another of its panels is shown";
  });
}

}  // namespace game
