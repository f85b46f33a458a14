// The menu's free-coin and promotion widgets, added to the menu scene's panels: on the
// free-coins card the rate, share and timed-reward buttons with their coin badges and the
// gift pop-up; on the main panel the promotion banner with the links to the publisher's
// other games. The rate and link operations sit next to the menu controller (RateReward,
// OtherTitles), so the buttons bind to them by method name.
#pragma once

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace game {

class MainMenu;
struct FreeCoinSettings;

// Adds the rewards to the free-coins panel's card and the gift pop-up to `canvas`.
void build_free_coin_rewards(engine::Engine& engine, engine::SceneObject& card, engine::SceneObject& canvas,
                             MainMenu& menu, const FreeCoinSettings& settings);
// Adds the promotion banner and the links to other titles to the main panel.
void build_promotions(engine::Engine& engine, engine::SceneObject& main_panel, MainMenu& menu,
                      const FreeCoinSettings& settings);

}  // namespace game
