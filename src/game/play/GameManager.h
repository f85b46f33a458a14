// The level manager of the gameplay scene. When the scene loads it builds the level
// from the level template and the selected car, places the car on the spawn object
// "_pos", writes the level label, arranges the banners and records "level_start_v59".
// While the level runs it handles the back key and the buttons of the HUD and the
// pause, won, lost and rating panels (the command words of _buttons), the control
// mode and siren switches and the large level text; once the car body has decided
// the level it shows the won or lost panel, counts the coins up and pays them, and
// leaves the level (next level, restart, back to the menu).
//
// Every button may be pressed in any order: the time scale never stays at 0 without
// the pause panel, a level is decided once and paid once, and one scene change at a
// time is under way.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/audio/AudioClip.h"
#include "engine/graphics/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/play/ParkStars.h"

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

namespace game {

class gyro;
class VehicleBody;

class SettingsPanel;

class GameManager : public engine::Component {
 public:
  // The number of car templates ("Cars/car1" .. "Cars/car15") and the level numbers there are.
  static constexpr int kCarCount = 15;
  static constexpr int kFirstLevel = 1;
  static constexpr int kLastLevel = 500;
  // Coins for a level won the first time (per level number) and for a replay.
  static constexpr int kCoinsPerLevel = 25;
  static constexpr int kReplayCoins = 50;
  // Store keys: the game has been rated (1); the siren is switched off (1).
  // 1 once the last level's first-win bonus was paid ("LevelsUnlocked" never reaches the
  // last level, so without it every win of level 500 would pay as a first one); default 0.
  static constexpr const char* kLastLevelWonKey = "LastLevelWon";

  // The live level manager; absent once the gameplay scene has unloaded.
  static inline engine::Ref<GameManager> _instance;

  // The car in play, made from the car template at set-up.
  engine::Ref<engine::SceneObject> _vehicles;
  // The in-level controls: driving controls, pause, siren and control-mode buttons.
  engine::Ref<engine::SceneObject> _HUD;
  // Shown while a scene change is under way.
  engine::Ref<engine::SceneObject> _loading_panel;
  engine::Ref<engine::SceneObject> _level_pause_panel;
  // The won panel; its animation component starts when the coins have been counted.
  engine::Ref<engine::SceneObject> _level_complete_panel;
  engine::Ref<engine::SceneObject> _level_fail_panel;
  // Carries the level label's text widget ("LEVEL 12").
  engine::Ref<engine::SceneObject> _current_level_info;
  // Shown while a rewarded video is being fetched.
  engine::Ref<engine::SceneObject> RewadPanel;
  // The siren button's face: red while the siren is on, white while it is off.
  engine::Ref<engine::Image> SirenImage;
  // Read by the chase camera; nothing sets it.
  bool isCompleted = false;
  // Set by the car body when the car drives into a failure zone.
  bool isFailed = false;
  // The camera pivot: its parent carries the camera rig, its first child is the camera.
  engine::Ref<engine::SceneObject> _camera;
  // The warning material an obstacle that was hit blinks with.
  std::shared_ptr<engine::Material> alert_material;
  // The won panel's coin reward and coin balance.
  engine::Ref<engine::Text> coinText;
  engine::Ref<engine::Text> TotalCointText;
  // The won panel's button that doubles the reward through a rewarded video.
  engine::Ref<engine::SceneObject> adButton;
  // The rating prompt.
  engine::Ref<engine::SceneObject> rateUsPanel;
  std::shared_ptr<engine::AudioClip> failClip;
  std::shared_ptr<engine::AudioClip> CompleteClip;
  std::shared_ptr<engine::AudioClip> sirenClip;
  std::shared_ptr<engine::AudioClip> cashClip;
  // The car's siren, registered by it on its first frame.
  engine::Ref<gyro> SirenScript;
  // The large level text ("LEVEL COMPLETE", "LEVEL FAILED").
  engine::Ref<engine::Text> GameOver_Text;
  // This game's page in the store, opened by "rate"; empty: none configured.
  std::string store_page;
  // The lost panel's line naming what was touched ("You touched a cone with the front bumper.").
  engine::Ref<engine::Text> FailReason;
  // The won panel's three star images, lit up to the stars earned.
  std::vector<engine::Ref<engine::SceneObject>> StarImages;
  // Each level's reference time in seconds (the autopilot's), level 1 first; 0 or missing: none.
  std::vector<float> reference_seconds;

  // Level set-up (see the header comment).
  void on_create() override;
  // The back key: "Pause" while the pause panel is hidden, "resume" while it is shown.
  void on_update() override;
  // The back key's step during play (Escape, a controller's B; the pause key and button too):
  // the settings panel back to the pause panel, else pause or resume.
  void back_pressed();
  // Writes the level label again in the new language.
  void on_language_changed() override;

  // Runs the command word: "Pause", "resume", "restart", "home", "next", "skip" or
  // "rate", compared exactly; any other word does nothing.
  void _buttons(const std::string& command);
  // Pause banners, then an interstitial or, without one, the time scale 0.
  void GamePauseAd();
  // Time scale 0 after the pause interstitial has closed (still paused only).
  void GamePaused();
  // Next mobile control mode: 0 -> 1 -> 3 -> 2 -> 0; any other value -> 2.
  void Change_control();
  // Switches the siren on or off and remembers the choice.
  void Siren();
  // Shows the large level text with `text`.
  void ShowLevelText(const std::string& text);
  // Hides the large level text and sets it to `text`.
  void HideLevelText(const std::string& text);

  // Stores the win the moment the level is won: its unlock and coins in one commit
  // (SaveData::store_won_level); once per level, never after a loss. The won panel's
  // count then only shows what is stored.
  void store_win();
  // The won panel after `delay` seconds of game time, then the coin count; once per level.
  // Stores the win first when the car body has not (store_win).
  void MissionComplete(float delay);
  // The lost panel after `delay` seconds of game time; once per level.
  void MissionFail(float delay);
  // The next level (the menu after level 500).
  void Next();
  // Loads the menu scene (the build index before this one).
  void ChangeScene();
  // ChangeScene one second later, with an interstitial meanwhile where one has loaded.
  void HomeInterstitial();
  // LoadScene one second later.
  void _change_scene();
  // Reloads this scene (the menu for a level number above 500) and hides every banner.
  void LoadScene();
  // Level-skip reward: unlocks this level and goes on to the next one, without coins.
  void Reward1();
  // The unlock of a skipped `level` (only ever raised, never to the last level), saved at once.
  static void store_skip(int level);
  // Doubled coins of the won level: pays its stored bonus once more in a commit of its own,
  // once per win; nothing before the win is stored.
  void Reward2();
  // Shows the rating prompt.
  void rateUs();
  // Closes the rating prompt without rating.
  void rateClose();
  // Asks the advertising service for a rewarded video with reward kind `kind`.
  void RewardedAd(int kind);

  // The won and lost panels' routines and the coin count (started by MissionComplete and MissionFail).
  engine::Routine won_routine(float delay);
  engine::Routine lost_routine(float delay);
  engine::Routine coin_routine();

  // The coins a won level pays: level x 25 the first time (above `levels_finished`, or the
  // last level while `last_level_won` is false), else 50.
  static int level_bonus(int level, int levels_finished, bool last_level_won);
  // The control mode after `mode` in the control-mode button's cycle.
  static int next_control_mode(int mode);

  // Game seconds since the level was set up.
  float level_seconds() const;
  // The stars `park` earns on the level being played (against its reference time).
  int stars_for(const ParkMeasure& park) const;

  // True from "Pause" until "resume" (or a scene change).
  bool paused() const { return paused_; }
  // True once a scene change has been asked for; later ones are ignored.
  bool leaving() const { return leaving_; }
  // True once the coin count has finished (the coins were stored at the win).
  bool coins_paid() const { return coins_paid_; }
  // True once the win is stored; the coins it paid.
  bool win_stored() const { return win_stored_; }
  int won_bonus() const { return won_bonus_; }

  const engine::MethodTable* methods() const override;
  const engine::FieldTable* fields() const override;

 private:
  // "LEVEL 12" on the level label, for the level being played.
  void show_level_number();
  void set_up_level();
  // Logs `what` and returns to the menu scene instead of playing a level that cannot be built.
  void abandon_level(const std::string& what);
  // Marks the start of a scene change; false when one is already under way.
  bool begin_leaving();
  void load_scene(int build_index);
  int active_build_index() const;
  bool shown(const engine::Ref<engine::SceneObject>& o) const;
  static void set_shown(const engine::Ref<engine::SceneObject>& o, bool shown);
  bool level_decided() const;
  void pause_vehicle_audio();
  void resume_vehicle_audio();
  void show_doubled_reward();
  void show_play_banners();
  // The settings panel when it is shown over the pause panel, else null.
  SettingsPanel* settings_panel_shown() const;
  void show_end_banners(bool small_banners_centred);
  VehicleBody* car_body() const;
  void show_stars();
  void show_fail_reason();

  float started_at_ = 0.0f;

  bool outcome_started_ = false;
  bool paused_ = false;
  bool leaving_ = false;
  bool load_requested_ = false;
  bool coins_paid_ = false;
  bool win_stored_ = false;
  int won_bonus_ = 0;
  int balance_before_win_ = 0;
  bool double_reward_paid_ = false;
};

}  // namespace game
