// The menu scene's controller. It shows the panels of its history (PanelHistory; only the
// panel on top is shown) and goes Back through it, and owns the sound switch,
// quitting through a confirmation, the garage's car browsing and purchase, the start
// of a level (loading panel, then one second later an interstitial attempt and two
// seconds after that the gameplay scene), the coin counter and the easing of the
// garage camera's framing. Other menu components reach it through `instance`.
//
// Taps may come in any order and at any speed: a car is paid for once, the history
// keeps its invariant, and once a level has been chosen the menu ignores its buttons
// and one scene load follows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/audio/AudioClip.h"
#include "game/menu/PanelHistory.h"
#include "game/state/RunState.h"

namespace engine {
class AudioSource;
class SceneObject;
class Text;
class Transform;
}  // namespace engine

namespace game {

class DailyRewardsInterface;
class garageOrbit;

class MainMenu : public engine::Component {
 public:
  // The player's sound switch: false silences the game (the engine's global audio pause).
  static constexpr bool& isMusic = run_state.isMusic;
  // The live menu controller; absent outside the menu scene.
  static inline engine::Ref<MainMenu> instance;

  // Where the garage camera's framing eases to with the garage open, and otherwise; per second of frame time.
  static constexpr float kFramingRate = 4.0f;
  // Seconds from a level button to the interstitial attempt, and from there to the scene load.
  static constexpr float kChangeSceneDelay = 1.0f;
  static constexpr float kLoadSceneDelay = 2.0f;

  // The number of levels of the game.
  int TotalLevels = 500;
  // The panel history: the main panel first, the panel shown now last.
  PanelHistory Panels;
  // The garage camera, whose framing offset this eases.
  engine::Ref<game::garageOrbit> garageOrbit;
  // The two faces of the sound switch.
  engine::Ref<engine::SceneObject> soundOn;
  engine::Ref<engine::SceneObject> SoundOff;
  // "Not enough coins", over the garage or the customisation shop.
  engine::Ref<engine::SceneObject> lock_Panel;
  engine::Ref<engine::SceneObject> MenuPanel;
  engine::Ref<engine::SceneObject> garage_panel;
  engine::Ref<engine::SceneObject> Freecoins_panel;
  // Parent of one stats sheet per car, in the order of the cars.
  engine::Ref<engine::SceneObject> specifications;
  engine::Ref<engine::SceneObject> modification_panel;
  // Shown while a rewarded video is being fetched (by the advertising service).
  engine::Ref<engine::SceneObject> RewadPanel;
  engine::Ref<engine::SceneObject> loading_panel;
  engine::Ref<engine::SceneObject> QuitPanel;
  // Parent of one garage car per car; the car index is the child's position.
  engine::Ref<engine::SceneObject> _vehicles;
  // The garage's buy button (its first child's first child is the price label) and select button.
  engine::Ref<engine::SceneObject> buy_button;
  engine::Ref<engine::SceneObject> select_button;
  engine::Ref<engine::Text> CoinsText;
  // Looked up on this object at creation.
  engine::Ref<engine::AudioSource> _audio;
  std::shared_ptr<engine::AudioClip> _click_Clip;
  // The garage's step arrows.
  engine::Ref<engine::SceneObject> next;
  engine::Ref<engine::SceneObject> prev;
  // The level pages panel.
  engine::Ref<engine::SceneObject> level_panel_parent;
  // The daily prizes calendar's panel, and the calendar, which opens over this history and steps back through it.
  engine::Ref<engine::SceneObject> daily_panel;
  // The settings panel (volumes, window, quality, keys, language).
  engine::Ref<engine::SceneObject> settings_panel;
  // What Back does with the second small banner on landing on a panel: shown at the bottom for
  // the panels of the first list, hidden for those of the second, left alone for the others.
  std::vector<engine::Ref<engine::SceneObject>> banner2_shown_on;
  std::vector<engine::Ref<engine::SceneObject>> banner2_hidden_on;
  engine::Ref<DailyRewardsInterface> daily_rewards;
  // The coin badges on the rate and share buttons of the free-coins panel.
  engine::Ref<engine::SceneObject> rateRewardCoin;
  engine::Ref<engine::SceneObject> shareRewardCoin;
  // The standard car prices in coins, the first car's first.
  static inline const std::vector<int> kStandardPrices{0, 5000, 7500, 10000, 12500, 15000, 20000, 25000,
                                                       30000, 32000, 35000, 42000, 50000, 75000, 115000};
  // Price of each car in coins, by car index (a setting of the scene: settings/menu.json).
  std::vector<int> VehicleCurrency = kStandardPrices;
  // "%<n> COMPLETED" on the main panel.
  engine::Ref<engine::Text> completionText;
  // The stars won over all levels on the level pages: "123 / 1500".
  engine::Ref<engine::Text> starsTotalText;
  // The menu camera.
  engine::Ref<engine::SceneObject> camera;
  // The one back button, shown on every panel but the main one.
  engine::Ref<engine::SceneObject> back_button;

  void on_create() override;
  void on_start() override;
  // Writes the completion text again in the new language.
  void on_language_changed() override;
  void on_update() override;

  // Opens `panel` on top of the history (nothing when it is shown already); the dialogs
  // over the panel left are closed.
  void NextPanel(engine::SceneObject& panel);
  // The same by field name ("garage_panel"), for buttons; an unknown name is logged.
  void NextPanelNamed(const std::string& panel);
  // Closes the topmost dialog when one is open (the not-enough-coins panel, the purchase
  // confirmation, the gift pop-up); otherwise returns to the previous panel, or opens the
  // quit panel from the main one. Leaving a panel closes its dialogs.
  void Back();
  // Closes the topmost open dialog; true when there was one.
  bool close_top_dialog();
  // Toggles sound.
  void music();
  // Ends the application (the quit panel's confirm button).
  void Quit();
  void _change_scene();
  // The interstitial attempt, then the scene load two seconds later.
  void ChangeScene();
  // Loads the scene after this one in the build order (the gameplay scene).
  void LoadScene();
  // Shows (1) or hides (0) the second small banner at the bottom.
  void ShowSmallBanner2(int show);
  // An interstitial attempt without a scene change.
  void ShowInterstitial();
  // Asks for a rewarded video for coins.
  void RewardedAd();
  // Steps the garage with "next" or "prev" (anything else: shows the current car again).
  void _load_vehicle(const std::string& name);
  // Buys the car shown.
  void BUY();
  // The select button: the shown car is already the selected one; back to where the player came from.
  void Select();
  // Closes the not-enough-coins panel.
  void CloseLockPanel();
  // Starts level `level`: loading panel, interstitial attempt, gameplay scene.
  void _load_level(int level);
  // Writes the completion text and the stars won.
  void UnlockLevels();

  // The completion text for `levels` finished of `total`: "<size=20 >%50</size> \nCOMPLETED".
  static std::string completion_text(int levels, int total);
  // The number of garage cars.
  int car_count() const;
  // True once a level has been chosen; the menu then ignores its buttons.
  bool leaving() const { return leaving_; }
  // The panel shown now.
  engine::SceneObject* current_panel() const { return currentPanel.get(); }
  // True when the history's last entry is the panel shown now and no other history panel is shown.
  bool history_holds() const;
  // The second small banner as the panel lists give it for `panel`.
  void show_banner_of(const engine::SceneObject& panel);

  const engine::MethodTable* methods() const override;
  const engine::FieldTable* fields() const override;

 private:
  void click();
  void show_car(int index, bool shown);
  void show_arrows(int index);
  void check_prices();
  engine::Ref<engine::SceneObject>* panel_field(const std::string& name);
  void set_current(engine::SceneObject& panel);
  void ease_framing();

  engine::Ref<engine::SceneObject> currentPanel;
  bool leaving_ = false;
  bool load_requested_ = false;
};

}  // namespace game
