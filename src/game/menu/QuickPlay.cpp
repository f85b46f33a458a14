/*
 * Starts the next level from the menu and writes the coin balance once, at creation. The Enter key
 * and the named operation both lead to Play, which uses the loading panel's active state as its
 * guard, so no separate flag has to be kept in step.
 */
#include "game/menu/QuickPlay.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/FieldTable.h"
#include "game/ads/_ads_manager.h"
#include "game/state/SaveData.h"
#include "services/Culture.h"

namespace game {

void QuickPlay::on_create() {
  if (auto* t = coinsText.get()) t->text = services::Culture::current().n0(static_cast<long long>(SaveData::Coins()));
}

void QuickPlay::on_update() {
  if (engine().input().key_down(engine::Key::Enter)) Play();
}

void QuickPlay::Play() {
  auto* panel = loadingPanel.get();
  if (!panel || panel->active_self()) return;  // a load is already under way
  // Chosen before the panel is shown, so the choice is in place when loading begins. With level()
  // at 12 this gives 13; at 500 the sum 501 is clamped back to 500.
  SaveData::_current_level_selected = std::clamp(SaveData::level() + 1, 1, 500);
  panel->set_active(true);
  // The menu's hand-over makes an interstitial attempt; the load goes on under the advert.
  _ads_manager::show_or_request(nullptr);
}

const engine::MethodTable* QuickPlay::methods() const {
  static const engine::MethodTable table("QuickPlay", {engine::MethodTable::method("Play", &QuickPlay::Play)});
  return &table;
}

const engine::FieldTable* QuickPlay::fields() const {
  static const engine::FieldTable table("QuickPlay",
                                        {
                                            engine::FieldTable::field<QuickPlay>("loadingPanel", &QuickPlay::loadingPanel),
                                            engine::FieldTable::field<QuickPlay>("coinsText", &QuickPlay::coinsText, "Text"),
                                        });
  return &table;
}

}  // namespace game
