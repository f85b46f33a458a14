/*
 * Starts the next level on Enter or through the bound method "Play", which scene files can name:
 * it stores the chosen level, then shows the loading panel.
 */
#include "content/QuickPlay.h"

#include <algorithm>

#include "engine/Engine.h"
#include "game/state/SaveData.h"

namespace content {

void QuickPlay::on_update() {
  if (engine().input().key_down(engine::Key::Enter)) Play();
}

void QuickPlay::Play() {
  auto* panel = loadingPanel.get();
  if (!panel || panel->active_self()) return;  // a load is already under way
  // Stored before the panel is shown, so the choice is in place when loading begins. With level
  // 500 finished, 501 is brought back to 500.
  game::SaveData::_current_level_selected = std::clamp(game::SaveData::level() + 1, 1, 500);
  panel->set_active(true);
}

const engine::MethodTable* QuickPlay::methods() const {
  static const engine::MethodTable table("QuickPlay", {engine::MethodTable::method("Play", &QuickPlay::Play)});
  return &table;
}

}  // namespace content
