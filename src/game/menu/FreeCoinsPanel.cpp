/*
 * Builds the daily calendar from the settings and connects it to the menu in both directions: the
 * calendar gets callbacks into the menu's panel history, and the menu gets a reference to the
 * calendar's panel. Without a MainMenu object nothing is built.
 */
#include "game/menu/FreeCoinsPanel.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/daily/DailyCalendarPanel.h"
#include "game/daily/DailyRewardsInterface.h"
#include "game/menu/FreeCoinSettings.h"
#include "game/menu/MainMenu.h"

namespace game {

void build_menu_calendar(engine::Engine& e, engine::SceneObject& holder, const FreeCoinSettings& settings) {
  engine::SceneObject* o = e.find("MainMenu");
  MainMenu* menu = o ? o->get_component<MainMenu>() : nullptr;
  if (!menu) {
    engine::log("menu rewards: no MainMenu in the scene; the rewards are not built");
    return;
  }
  DailyCalendarDefinition def;
  def.prizes = settings.prizes;
  def.show_reward_name = settings.show_reward_name;
  def.panel_name = "daily_panel";
  DailyRewardsInterface& calendar = build_daily_calendar(e, holder, def);
  // The calendar opens over the menu's history and steps back through it.
  calendar.menu_next_panel = [](engine::SceneObject& p) {
    // The menu is looked up at each call instead of being captured, so a callback that outlives it
    // does nothing.
    if (MainMenu* m = MainMenu::instance.get()) m->NextPanel(p);
  };
  calendar.menu_close_step = [] {
    if (MainMenu* m = MainMenu::instance.get()) m->Back();
  };
  calendar.buttonClose->bind(*menu, "Back");
  menu->daily_panel = calendar.Panel;
}

}  // namespace game
