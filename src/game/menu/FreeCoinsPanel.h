// The menu's free-coin, promotion and calendar widgets, built into objects of the menu's
// scene file as code-built parts: on the free-coins card the rate, share and timed-reward
// buttons with their coin badges (and the gift pop-up on the canvas); the promotion banner
// with the links to the publisher's other games; the daily calendar, wired to the menu's
// panel history. The rate and link operations sit next to the menu controller (RateReward,
// OtherTitles), so their buttons bind to them by method name.
#pragma once

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace game {

struct FreeCoinSettings;

// Fills the free-coins panel's `card`.
void build_free_coin_rewards(engine::Engine& engine, engine::SceneObject& card, const FreeCoinSettings& settings);
// Fills `box` (a rectangle on the main panel) with the promotion banner and the links.
void build_promotions(engine::Engine& engine, engine::SceneObject& box, const FreeCoinSettings& settings);
// Builds the calendar on `holder`, opening over the menu and stepping back through its history.
void build_menu_calendar(engine::Engine& engine, engine::SceneObject& holder, const FreeCoinSettings& settings);

}  // namespace game
