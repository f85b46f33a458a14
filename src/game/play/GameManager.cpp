/*
 * Runs one play of a level, from loading to leaving. Setting up puts the level template in the
 * scene, then the car, then ties the camera to that car. After that, work arrives as named
 * commands, as the back key, or as a reported win or loss, and the first outcome reported is the
 * one that counts. A win is saved at once, while its panel and coin count follow in routines that
 * wait in game time. Every way out ends in one scene load, and flags for pausing, leaving and
 * loading keep late or repeated calls from acting twice.
 */
#include "game/play/GameManager.h"

#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "engine/FieldTable.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/store/KeyValueStore.h"
#include "engine/text/Messages.h"
#include "engine/ui/Animation.h"
#include "game/ads/_ads_manager.h"
#include "game/menu/CoinGrant.h"
#include "game/menu/MainMenu.h"
#include "game/play/VehicleBody.h"
#include "game/play/gyro.h"
#include "game/state/LevelRun.h"
#include "game/state/LevelStars.h"
#include "game/state/SaveData.h"
#include "physics/RigidBody.h"
#include "services/Analytics.h"
#include "services/Culture.h"
#include "vehicle/CameraRig.h"
#include "vehicle/CarController.h"
#include "vehicle/ControlMode.h"
#include "game/settings/PlayerSettings.h"
#include "game/settings/SettingsApply.h"
#include "game/settings/SettingsPanel.h"

namespace game {
namespace {

constexpr engine::Vec4 kSirenOnColor{1.0f, 0.0f, 0.0f, 1.0f};
constexpr engine::Vec4 kSirenOffColor{1.0f, 1.0f, 1.0f, 1.0f};
// A star earned: the accent yellow; one not earned: faint white on the navy card.
constexpr engine::Vec4 kStarEarnedColor{1.0f, 0xC8 / 255.0f, 0x3D / 255.0f, 1.0f};
constexpr engine::Vec4 kStarMissedColor{1.0f, 1.0f, 1.0f, 0.22f};

std::string n0(long long value) { return services::Culture::current().n0(value); }

// A reference with no widget behind it is passed over, so callers can write to optional labels
// without checking them first.
void set_text(const engine::Ref<engine::Text>& widget, const std::string& text) {
  if (engine::Text* t = widget.get()) t->text = text;
}

// The audio sources of `root` and its active descendants.
void audio_sources_of(const engine::Ref<engine::SceneObject>& root, std::vector<engine::AudioSource*>& out) {
  if (engine::SceneObject* o = root.get()) o->get_components_in_children(out);
}

}  // namespace

// ---------------------------------------------------------------- set-up and frame

void GameManager::on_create() {
  SaveData::RESET();
  if (auto* run = engine().system<LevelRun>()) run->reset();
  // Published before set_up_level, so that whatever the templates bring in can find the manager;
  // DriveReadout reaches the car through it.
  _instance = ref<GameManager>();
  engine().time().set_time_scale(1.0f);
  started_at_ = engine().time().time();
  set_shown(_HUD, true);
  set_up_level();
}

// The order matters: the level number is brought into range before anything reads it, the level
// template must be in the scene before its "_pos" can be found, and the car must exist before the
// camera rig can follow it. A missing template ends the set-up and goes back to the menu.
void GameManager::set_up_level() {
  int level = SaveData::_current_level_selected;
  if (level < kFirstLevel || level > kLastLevel) {
    int clamped = std::clamp(level, kFirstLevel, kLastLevel);
    engine::log("GamePlay: level " + std::to_string(level) + " does not exist; playing level " +
                std::to_string(clamped));
    level = clamped;
    // Written back because show_level_number, stars_for, store_win and Next all read the number
    // from SaveData, not from this local.
    SaveData::_current_level_selected = level;
  }
  show_level_number();

  const std::string level_path = "Levels/Level_" + std::to_string(level);
  if (!engine().instantiate(level_path)) {
    abandon_level("the level template \"" + level_path + "\" is missing");
    return;
  }

  // A stored choice of a car that does not exist or is not owned drives car 0.
  const int car = SaveData::playable_vehicle(kCarCount);
  // Cars are counted from 0 but their templates from 1: car 0 loads "Cars/car1". Level numbers go
  // into their path unchanged.
  const std::string car_path = "Cars/car" + std::to_string(car + 1);
  engine::SceneObject* vehicle = engine().instantiate(car_path);
  if (!vehicle) {
    abandon_level("the car template \"" + car_path + "\" is missing");
    return;
  }
  _vehicles = vehicle->ref();

  if (engine::SceneObject* spawn = engine().find("_pos")) {
    // One unit above the marker, so the car starts over the floor and not in it.
    engine::Vec3 position = spawn->transform().position() + engine::Vec3(0.0f, 1.0f, 0.0f);
    engine::Quat rotation = spawn->transform().rotation();
    vehicle->transform().set_position_and_rotation(position, rotation);
    // The physics body is given the same pose as the transform, so both start from the same place.
    if (auto* body = vehicle->get_component<engine::RigidBody>()) body->teleport(position, rotation);
  } else {
    engine::log("GamePlay: \"" + level_path + "\" has no \"_pos\" object; the car starts where its template puts it");
  }

  // The package's camera rig follows the car in play.
  if (engine::SceneObject* pivot = _camera.get(); pivot && pivot->parent()) {
    // The rig sits on the parent of the camera's pivot, not on the pivot itself; without a parent
    // or a rig the camera is left as the scene has it.
    if (auto* rig = pivot->parent()->get_component<engine::CameraRig>()) {
      if (auto* controller = vehicle->get_component_in_children<engine::CarController>(true))
        rig->car = controller->ref<engine::CarController>();
    }
  }

  engine().set_audio_paused(!MainMenu::isMusic);
  engine::ControlMode::set_current(default_control_mode(engine()));
  show_play_banners();
  // Reached only when both templates were found, so an abandoned level is not counted as started.
  services::Analytics::record("level_start_v59", {{"level_index", static_cast<long long>(level)}});
}

void GameManager::abandon_level(const std::string& what) {
  engine::log("GamePlay: " + what + "; back to the menu");
  set_shown(_loading_panel, true);
  // Set before the load so that commands arriving from here on, such as "Pause" or "next", are
  // refused.
  leaving_ = true;
  // The menu is the scene just before the playing scene in the build order, hence the index less
  // one here and in ChangeScene, Next and LoadScene.
  load_scene(active_build_index() - 1);
}

// Searches every root of the scene for an active panel, so finding one means that it is on show.
// The walk covers the whole scene, which is fine for a key press but costly for each frame.
SettingsPanel* GameManager::settings_panel_shown() const {
  std::vector<SettingsPanel*> panels;
  engine().for_each_root([&](engine::SceneObject& root) { root.get_components_in_children(panels); });
  return panels.empty() ? nullptr : panels.front();
}

void GameManager::on_update() {
  // While the settings panel is capturing a control, Escape or the pad's button is the input being
  // captured and must not pause the game as well.
  if (level_decided() || SettingsPanel::capturing()) return;
  const engine::Input& in = engine().input();
  // The pad's button counts only in the frame it goes down, by comparison with the previous state;
  // held down, it would otherwise switch between pause and resume every frame.
  if (in.key_down(engine::Key::Escape) || (in.gamepad().east && !in.previous_gamepad().east)) back_pressed();
}

void GameManager::back_pressed() {
  if (level_decided()) return;
  // Over the settings panel: back to the pause panel.
  if (SettingsPanel* settings = settings_panel_shown()) settings->Close();
  else _buttons(paused_ ? "resume" : "Pause");
}

// ---------------------------------------------------------------- commands

void GameManager::_buttons(const std::string& command) {
  if (command == "Pause") {
    if (level_decided() || leaving_ || paused_) return;
    paused_ = true;
    set_shown(_HUD, false);
    set_shown(_level_pause_panel, true);
    pause_vehicle_audio();
    // The panel shows at once, while the banners, the advert and the stopping of time follow a
    // moment later in GamePauseAd. The time scale must stay above 0 until then, because the delay
    // runs in game time.
    invoke(&GameManager::GamePauseAd, 0.0025f);
  } else if (command == "resume") {
    if (!paused_ || leaving_) return;
    paused_ = false;
    // A quick resume can come before the delayed call has run; left pending, it could fire early
    // into a following pause.
    cancel_invoke(&GameManager::GamePauseAd);
    // Comes before the check for a decided level, since the routines that bring up the end panels
    // wait in game time and would stand still at scale 0.
    engine().time().set_time_scale(1.0f);
    set_shown(_level_pause_panel, false);
    // A level decided while the panel was up keeps its HUD hidden and its car quiet.
    if (level_decided()) return;
    set_shown(_HUD, true);
    resume_vehicle_audio();
    show_play_banners();
  } else if (command == "restart") {
    if (!begin_leaving()) return;
    engine().time().set_time_scale(1.0f);
    set_shown(_loading_panel, true);
    load_scene(active_build_index());
  } else if (command == "home") {
    if (!begin_leaving()) return;
    // ChangeScene below waits one second of game time. Pressed from the pause panel, where the
    // scale is 0, that second would never pass without this line.
    engine().time().set_time_scale(1.0f);
    set_shown(_loading_panel, true);
    invoke(&GameManager::ChangeScene, 1.0f);
    if (_ads_manager* ads = _ads_manager::Instance()) {
      ads->HideSmallBanner();
      ads->HideSmallBanner2();
      ads->HideLargeBanner();
    }
  } else if (command == "next") {
    Next();
  } else if (command == "skip") {
    RewardedAd(0);
  } else if (command == "rate") {
    if (store_page.empty())
      engine::log("GamePlay: no store page is configured for \"rate\"");
    else
      engine().device().open_url(store_page);
    PlayerSettings::put_int(engine().store(), setting::rate, 1);
    // Closing the panel also lets coin_routine go on, as it holds its count while this panel is
    // up.
    set_shown(rateUsPanel, false);
  }
}

void GameManager::GamePauseAd() {
  // Checked again because the player may have resumed or left, or the level may have been decided,
  // between the press and this delayed call.
  if (!paused_ || leaving_ || level_decided()) return;
  if (_ads_manager* ads = _ads_manager::Instance()) {
    ads->HideGamePlayBanner();
    ads->SmallBannerShow(BannerPosition::TopLeft);
    ads->SmallBannerShow2(BannerPosition::BottomLeft);
    ads->LargeBannerShow();
  }
  // Under an advert game time runs on until the service reports it closed (GamePaused).
  if (!_ads_manager::show_or_request(&SaveData::is_pause_ad)) engine().time().set_time_scale(0.0f);
}

// The second half of a pause that showed an advert: time stops only now that the advert has
// closed. If the player has resumed or is leaving by then, time has to keep running, so the call
// is dropped.
void GameManager::GamePaused() {
  if (!paused_ || leaving_) return;
  engine().time().set_time_scale(0.0f);
}

// The cycle is 0, 1, 3, 2 and back to 0, not numeric order. A mode outside it goes to 2, which is
// part of the cycle, so the next press carries on from there.
int GameManager::next_control_mode(int mode) {
  switch (mode) {
    case 0: return 1;
    case 1: return 3;
    case 3: return 2;
    case 2: return 0;
    default: return 2;
  }
}

void GameManager::Change_control() {
  int mode = next_control_mode(engine::ControlMode::current());
  // Without a tilt sensor tilting steers nothing: that step of the cycle is passed over.
  if (mode == static_cast<int>(engine::MobileControl::Tilt) && !engine().device().has_tilt_sensor())
    mode = next_control_mode(mode);
  engine::ControlMode::set_current(mode);
  // The choice is where the next level starts too.
  PlayerSettings::set_int(engine().store(), setting::control_mode, mode);
}

// The flag is flipped first, so the colour and the stored value follow the new state. The stored
// value runs the other way round from the flag: 0 is written for a siren that is on, 1 for one
// that is off.
void GameManager::Siren() {
  gyro* siren = SirenScript.get();
  if (!siren) return;
  siren->isSiren = !siren->isSiren;
  start_routine(siren->Siren());
  if (engine::Image* face = SirenImage.get()) face->color = siren->isSiren ? kSirenOnColor : kSirenOffColor;
  PlayerSettings::put_int(engine().store(), setting::siren, siren->isSiren ? 0 : 1);
}

void GameManager::show_level_number() {
  engine::SceneObject* info = _current_level_info.get();
  if (!info) return;
  // The label may be on the info object itself or on something below it; the object's own text is
  // preferred.
  engine::Text* label = info->get_component<engine::Text>();
  if (!label) label = info->get_component_in_children<engine::Text>(true);
  const auto level = static_cast<long long>(SaveData::_current_level_selected);
  if (!label) return;
  // TRANSLATORS: the level label of the playing screen; {0} is the level number.
  // xgettext:python-brace-format
  label->text = engine::format_message(engine::tr("hud", "LEVEL {0}"), {services::Culture::current().n0(level)});
}

void GameManager::on_language_changed() { show_level_number(); }

void GameManager::ShowLevelText(const std::string& text) {
  if (engine::Text* t = GameOver_Text.get()) {
    t->object().set_active(true);
    t->show_message(text);
  }
}

void GameManager::HideLevelText(const std::string& text) {
  if (engine::Text* t = GameOver_Text.get()) {
    t->object().set_active(false);
    t->show_message(text);
  }
}

// ---------------------------------------------------------------- outcome

int GameManager::level_bonus(int level, int levels_finished, bool last_level_won) {
  // Below the last level, a win is a first one when the level lies beyond the finished count: with
  // 4 finished, winning level 5 pays 5 x kCoinsPerLevel, while level 4 again pays kReplayCoins.
  // The last level goes by its own stored flag instead of the count.
  const bool first_win = level >= kLastLevel ? !last_level_won : level > levels_finished;
  return first_win ? level * kCoinsPerLevel : kReplayCoins;
}

void GameManager::store_win() {
  // Stores a win once and never after a failure. When an outcome has already started, the win is
  // accepted only if SaveData says the level was completed.
  if (win_stored_ || SaveData::is_game_failed || (outcome_started_ && !SaveData::is_game_completed)) return;
  const int level = SaveData::_current_level_selected;
  engine::KeyValueStore* store = engine().store();
  const bool last_level_won = store && store->get_int(kLastLevelWonKey, 0) == 1;
  // The bonus and the old balance must be read before store_won_level changes the save: afterwards
  // this level would count as finished and the balance would already hold the bonus.
  won_bonus_ = level_bonus(level, SaveData::level(), last_level_won);
  balance_before_win_ = SaveData::Coins();
  const VehicleBody* body = car_body();
  // Keeps the result of the call, so after a false a later call may try again, and Reward2 pays
  // nothing until a win is stored.
  win_stored_ = SaveData::store_won_level(level, won_bonus_, body ? body->stars : 0);
}

void GameManager::MissionComplete(float delay) {
  if (outcome_started_) return;
  // Must come before outcome_started_ is set, because store_win turns down a started outcome that
  // is not yet marked completed.
  store_win();
  outcome_started_ = true;
  start_routine(won_routine(delay));
  // Every third level (3, 6, 9) gets the two small banners in the centre and no large one; other
  // wins, and all losses, get the corner layout with the large banner.
  show_end_banners(SaveData::_current_level_selected % 3 == 0);
}

void GameManager::MissionFail(float delay) {
  if (outcome_started_) return;
  outcome_started_ = true;
  start_routine(lost_routine(delay));
  show_end_banners(false);
}

float GameManager::level_seconds() const { return engine().time().time() - started_at_; }

int GameManager::stars_for(const ParkMeasure& park) const {
  const int level = SaveData::_current_level_selected;
  // The times are listed from level 1, so level 3 reads entry 2. A level past the end of the list
  // passes 0 as its reference time.
  const bool known = level >= 1 && level <= static_cast<int>(reference_seconds.size());
  return park_stars(park, known ? reference_seconds[static_cast<size_t>(level - 1)] : 0.0f);
}

VehicleBody* GameManager::car_body() const {
  engine::SceneObject* car = _vehicles.get();
  return car ? car->get_component<VehicleBody>() : nullptr;
}

void GameManager::show_stars() {
  const VehicleBody* body = car_body();
  const int stars = body ? body->stars : 0;
  // Images light up from the first on: with 2 stars, images 0 and 1 turn yellow and the rest
  // faint. With no car body, none is lit.
  for (size_t i = 0; i < StarImages.size(); ++i)
    if (engine::SceneObject* o = StarImages[i].get())
      if (auto* image = o->get_component<engine::Image>())
        image->color = static_cast<int>(i) < stars ? kStarEarnedColor : kStarMissedColor;
}

void GameManager::show_fail_reason() {
  const VehicleBody* body = car_body();
  engine::Text* line = FailReason.get();
  if (!line) return;
  // With no known cause the line is emptied, so text already in the widget does not pass for a
  // reason.
  line->text = body && !body->loss_cause.kind.empty() ? loss_sentence(body->loss_cause) : std::string();
}

engine::Routine GameManager::won_routine(float delay) {
  co_await engine::wait_seconds(delay);
  HideLevelText("");
  show_stars();
  // The count runs as a routine of its own, so the panel shows without waiting for it to end.
  start_routine(coin_routine());
  set_shown(_level_complete_panel, true);
  set_shown(_HUD, false);
  set_shown(_vehicles, false);
}

engine::Routine GameManager::lost_routine(float delay) {
  co_await engine::wait_seconds(delay);
  HideLevelText("");
  show_fail_reason();
  set_shown(_level_fail_panel, true);
  set_shown(_HUD, false);
  set_shown(_vehicles, false);
  if (auto* run = engine().system<LevelRun>()) run->settle();
}

engine::Routine GameManager::coin_routine() {
  // The waits and the frame delta below run in game time, so the count would never end at scale 0.
  engine().time().set_time_scale(1.0f);
  // The balance shows with the panel, so the panel never reads "TOTAL 0" while the count waits.
  set_text(TotalCointText, n0(balance_before_win_));
  co_await engine::wait_seconds(1.0f);

  const int level = SaveData::_current_level_selected;
  const int bonus = won_bonus_;

  if (auto* sound = object().get_component<engine::AudioSource>()) {
    sound->clip = cashClip;
    sound->loop = true;
    sound->pitch = 2.0f;
  }
  const std::string target = n0(bonus);
  std::string shown_text = coinText ? coinText->text : std::string();
  float amount = 0.0f;
  // Compares the texts as displayed. The amount is cut to whole coins, so they match only once the
  // full bonus is reached. For a bonus of 100 and frames of 0.02 s, each frame adds 100 x 0.5 x
  // 0.02 = 1 coin, which makes 100 frames or 2 seconds. The local text advances even with no
  // coinText widget, so the loop still ends.
  while (shown_text != target) {
    if (shown(rateUsPanel)) {
      co_await engine::wait_seconds(0.25f);
      continue;
    }
    // bonus x 0.5 per second: the count takes two seconds whatever the bonus.
    amount = engine::move_towards(amount, static_cast<float>(bonus),
                                  static_cast<float>(bonus) * 0.5f * engine().time().delta());
    // The clip was set to loop above, so it is started once and then carries on; the check keeps
    // it from starting afresh each frame.
    if (auto* sound = object().get_component<engine::AudioSource>(); sound && !sound->is_playing()) sound->play();
    shown_text = n0(static_cast<long long>(amount));
    set_text(coinText, shown_text);
    co_await engine::next_frame();
  }

  // Undoes the fast loop used for counting and plays the clip a last time at normal pitch.
  if (auto* sound = object().get_component<engine::AudioSource>()) {
    sound->pitch = 1.0f;
    sound->loop = false;
    sound->play();
  }
  if (engine::SceneObject* panel = _level_complete_panel.get())
    if (auto* animation = panel->get_component<engine::Animation>()) animation->set_enabled(true);

  // From here on show_doubled_reward may write the coin text itself. A doubling paid during the
  // count left that text alone, so the next line shows it: a bonus of 100 ends on 200.
  coins_paid_ = true;
  set_text(coinText, n0(double_reward_paid_ ? 2LL * bonus : bonus));
  set_text(TotalCointText, n0(SaveData::Coins()));
  services::Analytics::record("level_complete_v59", {{"level_index", static_cast<long long>(level)}});
  if (auto* run = engine().system<LevelRun>()) run->settle();
}

void GameManager::Next() {
  // Guards the increment below as well: a second press would otherwise move on two levels.
  if (!begin_leaving()) return;
  engine().time().set_time_scale(1.0f);
  set_shown(_loading_panel, true);
  if (SaveData::_current_level_selected < kLastLevel) {
    SaveData::_current_level_selected += 1;
    // Loads the same scene again; its set-up reads the raised number and builds the next level.
    load_scene(active_build_index());
  } else {
    if (_ads_manager* ads = _ads_manager::Instance()) ads->HideLargeBanner();
    load_scene(active_build_index() - 1);
  }
}

void GameManager::ChangeScene() { load_scene(active_build_index() - 1); }

void GameManager::HomeInterstitial() {
  if (!begin_leaving()) return;
  // The wait is in game time: it must run even when called from a paused state.
  engine().time().set_time_scale(1.0f);
  // The scene changes one second later whether or not an advert comes up, since the result of the
  // request is not used.
  invoke(&GameManager::ChangeScene, 1.0f);
  _ads_manager::show_or_request(nullptr);
}

void GameManager::_change_scene() {
  if (!begin_leaving()) return;
  engine().time().set_time_scale(1.0f);
  invoke(&GameManager::LoadScene, 1.0f);
}

// Does not raise the level number, unlike Next: it reloads the playing scene for whatever level is
// selected, or goes to the menu when the number is past the last level.
void GameManager::LoadScene() {
  if (SaveData::_current_level_selected > kLastLevel) {
    engine().time().set_time_scale(1.0f);
    load_scene(active_build_index() - 1);
  } else {
    load_scene(active_build_index());
  }
  if (_ads_manager* ads = _ads_manager::Instance()) {
    ads->HideSmallBanner();
    ads->HideSmallBanner2();
    ads->HideLargeBanner();
    ads->HideGamePlayBanner();
  }
}

void GameManager::store_skip(int level) {
  // Progress is only ever raised: with 4 finished, skipping level 5 stores 5, but with 9 finished
  // nothing changes. The last level cannot be passed by a skip. A skipped level counts as
  // finished, so winning it later pays kReplayCoins.
  if (SaveData::level() < level && level < kLastLevel) SaveData::level(level);
}

void GameManager::Reward1() {
  // Stored before "next", which raises the selected level; the other way round, the following
  // level would be marked as finished.
  store_skip(SaveData::_current_level_selected);
  _buttons("next");
}

void GameManager::Reward2() {
  if (double_reward_paid_) return;
  if (!win_stored_) {
    engine::log("GamePlay: a doubling before the level was won pays nothing");
    return;
  }
  set_shown(adButton, false);
  // The bonus itself is already stored; the doubling is a commit of its own.
  if (!grant_coins(won_bonus_, nullptr)) return;
  // Set only once the coins are granted, so a failed grant is not shown as paid. It blocks a
  // second doubling and tells coin_routine which sum to end on.
  double_reward_paid_ = true;
  show_doubled_reward();
}

// Before the count has ended, only the total is updated; writing the coin text then would be
// overwritten by the next frame of the count.
void GameManager::show_doubled_reward() {
  // A count still under way ends on the doubled amount.
  if (coins_paid_) set_text(coinText, n0(2LL * won_bonus_));
  set_text(TotalCointText, n0(SaveData::Coins()));
}

void GameManager::rateUs() { set_shown(rateUsPanel, true); }

void GameManager::rateClose() { set_shown(rateUsPanel, false); }

void GameManager::RewardedAd(int kind) {
  // Once the scene is on its way out, no video is started whose reward would come too late.
  if (leaving_) return;
  if (_ads_manager* ads = _ads_manager::Instance()) ads->ShowRewardedVideo(kind);
}

// ---------------------------------------------------------------- helpers

bool GameManager::begin_leaving() {
  // The first caller gets true and goes on to leave; later ones get false and must do nothing.
  // Next, home, restart and the timed changes share this one gate.
  if (leaving_) return false;
  leaving_ = true;
  // With this cleared, an advert closing late reaches GamePaused without stopping time, which the
  // one-second waits before a load depend on.
  paused_ = false;
  cancel_invoke(&GameManager::GamePauseAd);
  return true;
}

void GameManager::load_scene(int build_index) {
  // A flag of its own, separate from leaving_: begin_leaving sets leaving_ up to a second before
  // the load, so testing that one here would refuse the very load it prepared.
  if (load_requested_) return;
  load_requested_ = true;
  leaving_ = true;
  engine().load_scene(build_index);
}

int GameManager::active_build_index() const {
  const engine::Scene* scene = engine().active_scene();
  return scene ? scene->build_index() : 0;
}

bool GameManager::shown(const engine::Ref<engine::SceneObject>& o) const {
  const engine::SceneObject* p = o.get();
  return p && p->active_self();
}

void GameManager::set_shown(const engine::Ref<engine::SceneObject>& o, bool shown) {
  if (engine::SceneObject* p = o.get()) p->set_active(shown);
}

// Goes by SaveData's flags, not by outcome_started_; MissionComplete and MissionFail do not set
// these flags themselves.
bool GameManager::level_decided() const { return SaveData::is_game_completed || SaveData::is_game_failed; }

void GameManager::pause_vehicle_audio() {
  std::vector<engine::AudioSource*> sources;
  audio_sources_of(_vehicles, sources);
  for (auto* s : sources) s->pause();
}

void GameManager::resume_vehicle_audio() {
  const gyro* siren = SirenScript.get();
  const bool siren_off = siren && !siren->isSiren;
  std::vector<engine::AudioSource*> sources;
  audio_sources_of(_vehicles, sources);
  for (auto* s : sources) {
    if (!s->enabled()) continue;  // a switched-off source (the parking sensor outside a volume) stays silent
    s->play();
    if (siren_off) s->stop();
  }
}

void GameManager::show_play_banners() {
  if (_ads_manager* ads = _ads_manager::Instance()) {
    // Clears the banners of the pause and end layouts first, so that only the playing banner is
    // left on screen.
    ads->HideSmallBanner();
    ads->HideSmallBanner2();
    ads->HideLargeBanner();
    ads->GamePlayBannerShow(BannerPosition::Top);
  }
}

void GameManager::show_end_banners(bool small_banners_centred) {
  _ads_manager* ads = _ads_manager::Instance();
  if (!ads) return;
  ads->HideGamePlayBanner();
  if (small_banners_centred) {
    ads->SmallBannerShow(BannerPosition::Top);
    ads->SmallBannerShow2(BannerPosition::Bottom);
  } else {
    ads->SmallBannerShow(BannerPosition::TopLeft);
    ads->SmallBannerShow2(BannerPosition::BottomLeft);
    ads->LargeBannerShow();
  }
}

const engine::MethodTable* GameManager::methods() const {
  using engine::MethodTable;
  // The quoted names stand apart from the C++ ones: renaming a method leaves its entry under the
  // old name until the string is changed too. The table is built on the first call and shared
  // afterwards.
  static const MethodTable table("GameManager", {
                                                    MethodTable::method("_buttons", &GameManager::_buttons),
                                                    MethodTable::method("GamePauseAd", &GameManager::GamePauseAd),
                                                    MethodTable::method("GamePaused", &GameManager::GamePaused),
                                                    MethodTable::method("Change_control", &GameManager::Change_control),
                                                    MethodTable::method("Siren", &GameManager::Siren),
                                                    MethodTable::method("ShowLevelText", &GameManager::ShowLevelText),
                                                    MethodTable::method("HideLevelText", &GameManager::HideLevelText),
                                                    MethodTable::method("MissionComplete", &GameManager::MissionComplete),
                                                    MethodTable::method("MissionFail", &GameManager::MissionFail),
                                                    MethodTable::method("Next", &GameManager::Next),
                                                    MethodTable::method("ChangeScene", &GameManager::ChangeScene),
                                                    MethodTable::method("HomeInterstitial", &GameManager::HomeInterstitial),
                                                    MethodTable::method("_change_scene", &GameManager::_change_scene),
                                                    MethodTable::method("LoadScene", &GameManager::LoadScene),
                                                    MethodTable::method("Reward1", &GameManager::Reward1),
                                                    MethodTable::method("Reward2", &GameManager::Reward2),
                                                    MethodTable::method("rateUs", &GameManager::rateUs),
                                                    MethodTable::method("rateClose", &GameManager::rateClose),
                                                    MethodTable::method("RewardedAd", &GameManager::RewardedAd),
                                                });
  return &table;
}

const engine::FieldTable* GameManager::fields() const {
  using engine::FieldTable;
  using T = GameManager;
  // _vehicles has no entry here, as set_up_level fills it with the car it creates.
  static const FieldTable table("GameManager", {
                                                   FieldTable::field<T>("_HUD", &T::_HUD),
                                                   FieldTable::field<T>("_loading_panel", &T::_loading_panel),
                                                   FieldTable::field<T>("_level_pause_panel", &T::_level_pause_panel),
                                                   FieldTable::field<T>("_level_complete_panel", &T::_level_complete_panel),
                                                   FieldTable::field<T>("_level_fail_panel", &T::_level_fail_panel),
                                                   FieldTable::field<T>("_current_level_info", &T::_current_level_info),
                                                   FieldTable::shaped(FieldTable::field<T>("RewadPanel", &T::RewadPanel), {"1:Text"}),
                                                   FieldTable::field<T>("SirenImage", &T::SirenImage, "Image"),
                                                   FieldTable::field<T>("_camera", &T::_camera),
                                                   FieldTable::field<T>("alert_material", &T::alert_material),
                                                   FieldTable::field<T>("coinText", &T::coinText, "Text"),
                                                   FieldTable::field<T>("TotalCointText", &T::TotalCointText, "Text"),
                                                   FieldTable::field<T>("adButton", &T::adButton),
                                                   FieldTable::field<T>("rateUsPanel", &T::rateUsPanel),
                                                   FieldTable::field<T>("failClip", &T::failClip),
                                                   FieldTable::field<T>("CompleteClip", &T::CompleteClip),
                                                   FieldTable::field<T>("sirenClip", &T::sirenClip),
                                                   FieldTable::field<T>("cashClip", &T::cashClip),
                                                   FieldTable::field<T>("GameOver_Text", &T::GameOver_Text, "Text"),
                                                   FieldTable::field<T>("store_page", &T::store_page),
                                                   FieldTable::field<T>("FailReason", &T::FailReason, "Text"),
                                                   FieldTable::field<T>("StarImages", &T::StarImages),
                                                   FieldTable::field<T>("reference_seconds", &T::reference_seconds),
                                               });
  return &table;
}

}  // namespace game
