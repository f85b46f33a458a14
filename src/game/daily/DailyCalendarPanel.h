// Builds the daily calendar into the menu's canvas: the calendar (DailyRewards with its prizes
// and the running total of IntegrationDailyRewards), the calendar panel with its day-card
// template, claim and close buttons and countdown, and the prize pop-up. The menu wires the
// interface's menu_next_panel and menu_close_step to its panel history, and binds
// buttonClose to its Back.
#pragma once

#include <string>
#include <vector>

#include "game/daily/Reward.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace game {

class DailyRewardsInterface;

struct DailyCalendarDefinition {
  std::vector<Reward> prizes;
  // Cards read "100 COINS" rather than "100".
  bool show_reward_name = true;
  // The calendar panel's object name (the menu's field for it).
  std::string panel_name = "Panel";
  // The reward kind the cards' advert buttons pass (1 claims the next day).
  int advert_kind = 1;
};

// Puts the calendar's components on `holder` (an object under the menu's canvas) and builds
// the panel and the prize pop-up under it; the panel starts hidden. Returns the interface.
DailyRewardsInterface& build_daily_calendar(engine::Engine& engine, engine::SceneObject& holder,
                                            const DailyCalendarDefinition& definition);

}  // namespace game
