/*
 * Drives the main menu: a history of panels, the garage's car browsing and buying, and the
 * hand-over to a level. Buttons reach it through the method table; NextPanel and Back move through
 * the history and keep exactly one current panel, with dialogs closed before the panel beneath
 * them. The garage works on SaveData::Vehicle_index, the car on show, which may be one the player
 * does not own. Choosing a level sets leaving_, which makes the navigation, browsing and buying
 * methods return at once while delayed calls lead to the scene load.
 */
#include "game/menu/MainMenu.h"
#include "game/menu/CarSheets.h"
#include "game/play/GameManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/FieldTable.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/store/KeyValueStore.h"
#include "engine/text/Messages.h"
#include "engine/ui/Text.h"
#include "game/ads/_ads_manager.h"
#include "game/customs/Customs.h"
#include "game/daily/DailyRewardsInterface.h"
#include "game/menu/RateReward.h"
#include "game/menu/garageOrbit.h"
#include "game/state/LevelStars.h"
#include "game/state/SaveData.h"
#include "services/Culture.h"
#include "game/settings/SettingsPanel.h"

namespace game {
namespace {

// An unset reference is skipped, so a scene may leave out a button or panel without each caller
// testing for it.
void set_shown(const engine::Ref<engine::SceneObject>& o, bool shown) {
  if (engine::SceneObject* p = o.get()) p->set_active(shown);
}

// A null `b` never matches, so an empty reference and a missing object do not count as the same
// panel.
bool is(const engine::Ref<engine::SceneObject>& a, const engine::SceneObject* b) { return b && a.get() == b; }

// The stats sheet or car at `index` under `parent`, or null.
engine::SceneObject* child_at(const engine::Ref<engine::SceneObject>& parent, int index) {
  engine::SceneObject* p = parent.get();
  // The negative test has to come before the cast: -1 as a size_t would be a huge number. Callers
  // can therefore pass an index one step past either end.
  if (!p || index < 0 || static_cast<size_t>(index) >= p->child_count()) return nullptr;
  return &p->child(static_cast<size_t>(index));
}

// The panels of the history, by field name (NextPanel's argument).
struct PanelField {
  const char* name;
  // A pointer to member, so one static table serves any menu instance through `this->*f.field`.
  engine::Ref<engine::SceneObject> MainMenu::*field;
};
// Both the lookup by name and history_holds walk this table, so a new history panel needs a row
// here. The text is the name callers use and need not match the member: "SettingsPanel" stands for
// settings_panel.
const PanelField kPanelFields[] = {
    {"MenuPanel", &MainMenu::MenuPanel},           {"level_panel_parent", &MainMenu::level_panel_parent},
    {"garage_panel", &MainMenu::garage_panel},     {"Freecoins_panel", &MainMenu::Freecoins_panel},
    {"modification_panel", &MainMenu::modification_panel}, {"daily_panel", &MainMenu::daily_panel},
    {"QuitPanel", &MainMenu::QuitPanel},           {"SettingsPanel", &MainMenu::settings_panel},
};

}  // namespace

// ---------------------------------------------------------------- lifecycle

void MainMenu::on_create() {
  instance = ref<MainMenu>();
  // Counts the children of _vehicles, so the cars must already be there when the menu is created.
  check_prices();
  SaveData::RESET();
  engine().time().set_time_scale(1.0f);
  set_shown(soundOn, isMusic);
  set_shown(SoundOff, !isMusic);
  if (auto* source = object().get_component<engine::AudioSource>()) _audio = source->ref<engine::AudioSource>();
  // The history begins with the main panel, which is also the current one. Without a MenuPanel,
  // currentPanel stays empty and Back does nothing.
  if (engine::SceneObject* main = MenuPanel.get()) {
    Panels.start(MenuPanel);
    set_current(*main);
  }
  if (DailyRewardsInterface* calendar = daily_rewards.get()) {
    // The callbacks hold a reference, not a raw `this`, and test it on each call, so a calendar
    // that outlives the menu calls nothing.
    auto self = ref<MainMenu>();
    calendar->menu_next_panel = [self](engine::SceneObject& panel) {
      if (self) self->NextPanel(panel);
    };
    calendar->menu_close_step = [self] {
      if (self) self->Back();
    };
  }
}

void MainMenu::on_start() {
  SaveData::tutorial(1);
  // Hides the car at the old index before the next line replaces that index; afterwards nothing
  // would remember which one to hide. The empty name then makes _load_vehicle show the playable
  // car without stepping.
  show_car(SaveData::Vehicle_index, false);
  SaveData::Vehicle_index = SaveData::playable_vehicle(car_count());
  _load_vehicle("");
  UnlockLevels();
  if (const engine::KeyValueStore* store = engine().store()) {
    if (store->get_int("rewardRate", 0) == 1) set_shown(rateRewardCoin, false);
    if (store->get_int("share", 0) == 1) set_shown(shareRewardCoin, false);
  }
}

void MainMenu::on_update() {
  if (engine::Text* counter = CoinsText.get()) {
    const std::string shown = services::Culture::current().n0(static_cast<long long>(SaveData::Coins()));
    // The balance is polled each frame, so no code that pays or spends coins has to tell the menu.
    // The text is assigned only when it differs.
    if (shown != counter->text) counter->text = services::Culture::current().n0(static_cast<long long>(SaveData::Coins()));
  }
  ease_framing();
  // The keyboard's Escape (a controller's back button) is Back; the focus ring handles the rest.
  if (engine().input().key_down(engine::Key::Escape) && !SettingsPanel::capturing()) Back();
  if (engine().input().key_down(engine::Key::M) && !SettingsPanel::capturing()) music();
}

// Moves the camera offset a fraction t of the remaining way each frame, so it starts fast and
// settles gently. With t = 0.25, x goes from 0 towards -0.6 by way of -0.15 and -0.2625. The clamp
// to 1 makes a very long frame land on the target instead of passing it.
void MainMenu::ease_framing() {
  game::garageOrbit* orbit = garageOrbit.get();
  if (!orbit) return;
  const engine::SceneObject* garage = garage_panel.get();
  const bool in_garage = garage && garage->active_self();
  const engine::Vec3 target = in_garage ? engine::Vec3(-0.6f, 0.25f, -1.0f) : engine::Vec3(0.0f, 0.0f, -1.0f);
  const float t = std::clamp(engine().time().delta() * kFramingRate, 0.0f, 1.0f);
  orbit->offset += (target - orbit->offset) * t;
}

// ---------------------------------------------------------------- panels

void MainMenu::click() {
  if (engine::AudioSource* source = _audio.get()) source->play_one_shot(_click_Clip);
}

// Shows the panel and makes it current, but neither hides the previous one nor touches the
// history; callers do both. The back button is hidden on the main panel alone.
void MainMenu::set_current(engine::SceneObject& panel) {
  panel.set_active(true);
  currentPanel = panel.ref();
  set_shown(back_button, !is(MenuPanel, &panel));
}

// The hidden list wins when a panel is in both lists. A panel in neither leaves the banner as it
// was.
void MainMenu::show_banner_of(const engine::SceneObject& panel) {
  auto listed = [&](const std::vector<engine::Ref<engine::SceneObject>>& list) {
    return std::any_of(list.begin(), list.end(), [&](const auto& p) { return p.get() == &panel; });
  };
  if (listed(banner2_hidden_on)) ShowSmallBanner2(0);
  else if (listed(banner2_shown_on)) ShowSmallBanner2(1);
}

bool MainMenu::history_holds() const {
  // Nor a panel outside the history (the calendar once stayed open after its prize pop-up).
  std::vector<engine::SceneObject*> others;
  // Unset panels go in as null, and the current panel itself can be among them.
  for (const PanelField& f : kPanelFields) others.push_back((this->*f.field).get());
  return Panels.holds(currentPanel.get(), others);
}

// Closes at most one dialog per call and tells whether it did. Back uses that to spend one press
// on one dialog, while NextPanel repeats the call until nothing is left open.
bool MainMenu::close_top_dialog() {
  // Topmost first, as the canvas draws them.
  if (engine::SceneObject* lock = lock_Panel.get(); lock && lock->active_self()) {
    lock->set_active(false);
    return true;
  }
  if (Customs* shop = object().get_component<Customs>(); shop && shop->close_confirmation()) return true;
  if (RateReward* gifts = object().get_component<RateReward>()) {
    if (engine::SceneObject* gift = gifts->GiftPanel.get(); gift && gift->active_self()) {
      gift->set_active(false);
      return true;
    }
  }
  return false;
}

void MainMenu::NextPanel(engine::SceneObject& panel) {
  // Opening the current panel again would put it into the history twice, and Back would then seem
  // to do nothing for one press.
  if (leaving_ || is(currentPanel, &panel)) return;
  while (close_top_dialog()) {
  }
  // The order matters: the old panel is hidden while currentPanel still names it, and the push
  // comes after set_current because it stores the new currentPanel. From the main panel to the
  // garage, the history grows from one entry to two.
  set_shown(currentPanel, false);
  set_current(panel);
  Panels.push(currentPanel);
  click();
}

engine::Ref<engine::SceneObject>* MainMenu::panel_field(const std::string& name) {
  for (const PanelField& f : kPanelFields)
    if (name == f.name) return &(this->*f.field);
  return nullptr;
}

void MainMenu::NextPanelNamed(const std::string& panel) {
  engine::Ref<engine::SceneObject>* field = panel_field(panel);
  // An unknown name and a known panel the scene has not set end the same way: a log line, with the
  // current panel left open.
  if (!field || !*field) {
    engine::log("MainMenu: there is no panel \"" + panel + "\" to open");
    return;
  }
  NextPanel(**field);
}

// One press does one thing: it closes the top dialog, or else returns to the previous panel, or
// else, on the last panel of the history, opens the quit panel.
void MainMenu::Back() {
  // Once a level has been chosen the loading panel stays up until the scene changes.
  if (leaving_ || !currentPanel) return;
  if (close_top_dialog()) {
    click();
    return;
  }
  set_shown(currentPanel, false);
  if (Panels.size() > 1) {
    engine::SceneObject* shown = Panels.pop(MenuPanel);
    if (!shown) return;
    set_current(*shown);
    show_banner_of(*shown);
    // The garage may have been left while showing a car that cannot be played. If car 4 is on show
    // and playable_vehicle gives 1, car 4 and its sheet are hidden, car 1 takes their place, and
    // the arrows and buttons are set to match. Vehicle_index is overwritten only after the old car
    // has been hidden through it.
    if (is(MenuPanel, shown)) {
      const int selected = SaveData::playable_vehicle(car_count());
      if (selected == SaveData::Vehicle_index) return;
      show_car(SaveData::Vehicle_index, false);
      show_car(selected, true);
      show_arrows(selected);
      set_shown(buy_button, false);
      set_shown(select_button, true);
      SaveData::Vehicle_index = selected;
      set_shown(lock_Panel, false);
    }
    click();
    return;
  }
  // The quit panel goes on top of the main panel in the history, so the next Back finds two
  // entries and returns to the menu.
  if (engine::SceneObject* quit = QuitPanel.get()) {
    Panels.push(QuitPanel);
    set_current(*quit);
  } else {
    set_current(*currentPanel);  // no quit panel in this scene: stay on the main panel
  }
}

// on_create sets the same two icons from isMusic, so the flag and the icons must keep changing
// together.
void MainMenu::music() {
  isMusic = !isMusic;
  engine().set_audio_paused(!isMusic);
  set_shown(soundOn, isMusic);
  set_shown(SoundOff, !isMusic);
}

void MainMenu::Quit() {
  engine::log("MainMenu: quitting");
  engine().quit();
}

// ---------------------------------------------------------------- adverts and the scene change

void MainMenu::ShowSmallBanner2(int show) {
  // The argument is a number because the method is also called by name through the method table: 0
  // hides the banner, anything else shows it.
  _ads_manager* ads = _ads_manager::Instance();
  if (!ads) return;
  if (show) {
    ads->SmallBannerShow2(BannerPosition::Bottom);
  } else {
    ads->HideSmallBanner2();
  }
}

void MainMenu::ShowInterstitial() { _ads_manager::show_or_request(nullptr); }

void MainMenu::RewardedAd() {
  if (_ads_manager* ads = _ads_manager::Instance()) ads->ShowRewardedVideo(0);
}

void MainMenu::_load_level(int level) {
  // A second tap (or a tap on another level) while the first is loading changes nothing.
  if (leaving_) return;
  // Levels count from 1. This test stands before leaving_ is set, so a refused number leaves the
  // menu usable.
  if (level < 1 || level > TotalLevels) {
    engine::log("MainMenu: there is no level " + std::to_string(level));
    return;
  }
  // From here on NextPanel, Back, _load_vehicle, BUY and a further _load_level all return at once.
  // Nothing in these methods clears the flag again.
  leaving_ = true;
  SaveData::_current_level_selected = level;
  set_shown(level_panel_parent, false);
  set_shown(back_button, false);
  set_shown(loading_panel, true);
  // Two delays follow each other: ChangeScene runs after kChangeSceneDelay, then LoadScene after a
  // further kLoadSceneDelay. The loading panel is up during both.
  invoke(&MainMenu::ChangeScene, kChangeSceneDelay);
}

void MainMenu::ChangeScene() {
  // The load is scheduled before the advert is asked for, so it does not wait for an answer from
  // the advert.
  _change_scene();
  ShowInterstitial();
}

void MainMenu::_change_scene() { invoke(&MainMenu::LoadScene, kLoadSceneDelay); }

void MainMenu::LoadScene() {
  // ChangeScene, _change_scene and LoadScene can each be called by name too, so this may run more
  // than once; only the first run loads. The flag is set after an active scene is found, so a run
  // without one can be repeated.
  if (load_requested_) return;
  const engine::Scene* active = engine().active_scene();
  if (!active) return;
  load_requested_ = true;
  // The scene to load is the one after the menu in build order, whatever the level; the chosen
  // number travels in SaveData::_current_level_selected.
  engine().load_scene(active->build_index() + 1);
}

// ---------------------------------------------------------------- garage

void MainMenu::check_prices() {
  // Only a list that is too short fails: 14 prices for 15 cars do, 16 prices pass. One failed test
  // replaces the whole list, so standard and scene prices are never mixed.
  const bool short_list = VehicleCurrency.size() < static_cast<size_t>(car_count());
  const bool negative = std::any_of(VehicleCurrency.begin(), VehicleCurrency.end(), [](int p) { return p < 0; });
  // The first car is always owned: a price on it could never be paid and would never be shown.
  const bool first_priced = !VehicleCurrency.empty() && VehicleCurrency.front() != 0;
  if (!short_list && !negative && !first_priced) return;
  engine::log("MainMenu: the car price list needs a price of 0 or more for each of the " +
              std::to_string(car_count()) + " cars, the first one 0; using the standard prices");
  VehicleCurrency = kStandardPrices;
}

// Hidden cars count as well, since this is the number of children and not of visible ones. It is 0
// when the scene has no _vehicles.
int MainMenu::car_count() const {
  const engine::SceneObject* cars = _vehicles.get();
  return cars ? static_cast<int>(cars->child_count()) : 0;
}

// One index picks both the car and its sheet, so the two parents must list their children in the
// same order. An index outside either list changes nothing there.
void MainMenu::show_car(int index, bool shown) {
  if (engine::SceneObject* car = child_at(_vehicles, index)) car->set_active(shown);
  if (engine::SceneObject* sheet = child_at(specifications, index)) sheet->set_active(shown);
}

// With 15 cars, index 0 hides "prev" and index 14 hides "next". With no cars both are hidden.
void MainMenu::show_arrows(int index) {
  set_shown(next, index < car_count() - 1);
  set_shown(prev, index > 0);
}

// Steps to the neighbouring car for "next" or "prev"; any other name shows the current one again.
// The old car is hidden first, while Vehicle_index still points at it.
void MainMenu::_load_vehicle(const std::string& name) {
  if (leaving_) return;
  const int count = car_count();
  show_car(SaveData::Vehicle_index, false);
  if (name == "next") ++SaveData::Vehicle_index;
  if (name == "prev") --SaveData::Vehicle_index;
  // The inner max keeps the upper bound from falling to -1 when there are no cars; std::clamp
  // needs a lower bound that is not above the upper one.
  SaveData::Vehicle_index = std::clamp(SaveData::Vehicle_index, 0, std::max(count - 1, 0));
  const int index = SaveData::Vehicle_index;
  show_arrows(index);
  show_car(index, true);
  // A value of 1 means the player has the car. Such a car is recorded as selected as soon as it is
  // shown, while one still for sale only changes the buttons.
  if (SaveData::VEHICLE() == 1) {
    SaveData::Vehicle_Selected(index);
    set_shown(buy_button, false);
    set_shown(select_button, true);
  } else {
    set_shown(buy_button, true);
    engine::SceneObject* buy = buy_button.get();
    // The price text is the first child of the button's first child, the "0/0:Text" shape that
    // fields() gives for buy_button. Both child counts are tested before going down.
    if (buy && buy->child_count() > 0 && buy->child(0).child_count() > 0)
      if (auto* price = buy->child(0).child(0).get_component<engine::Text>()) {
        const int cost = static_cast<size_t>(index) < VehicleCurrency.size() ? VehicleCurrency[static_cast<size_t>(index)] : 0;
        price->text = std::to_string(cost);
      }
    set_shown(select_button, false);
  }
  click();
  // The customisation's init routine is started again for each car shown.
  if (auto* shop = object().get_component<Customs>()) start_routine(shop->init());
}

void MainMenu::BUY() {
  if (leaving_) return;
  const int index = SaveData::Vehicle_index;
  // A car already paid for is never paid for again (a double tap, a key held down).
  if (SaveData::VEHICLE() == 1) return;
  if (index < 0 || static_cast<size_t>(index) >= VehicleCurrency.size()) {
    engine::log("MainMenu: car " + std::to_string(index) + " has no price; it cannot be bought");
    return;
  }
  const int price = VehicleCurrency[static_cast<size_t>(index)];
  // Having exactly the price is enough: at a price of 5000, 4999 coins open the lock panel and
  // 5000 go on to the purchase.
  if (SaveData::Coins() < price) {
    set_shown(lock_Panel, true);
    return;
  }
  // A refused purchase leaves the buttons as they were, so the car still shows as for sale.
  if (!SaveData::buy_vehicle(index, price)) return;
  set_shown(buy_button, false);
  set_shown(select_button, true);
  // The sheets were written while the car still had a price, so they are written again to show it
  // as owned.
  if (engine::SceneObject* sheets = specifications.get())
    if (auto* prices = sheets->get_component<CarSheets>()) prices->show_prices();
}

// _load_vehicle records an owned car when it is shown, so this has only to step back.
void MainMenu::Select() { Back(); }

void MainMenu::CloseLockPanel() {
  set_shown(lock_Panel, false);
  click();
}

// ---------------------------------------------------------------- level pages

std::string MainMenu::completion_text(int levels, int total) {
  // A total of 0 gives 0 percent instead of a division by zero. "%.7g" drops trailing zeros: 5 of
  // 20 reads 25, and 1 of 8 reads 12.5.
  const float percent = total > 0 ? static_cast<float>(levels) / static_cast<float>(total) * 100.0f : 0.0f;
  char number[32];
  std::snprintf(number, sizeof number, "%.7g", static_cast<double>(percent));
  // TRANSLATORS: under the level pages; {0} is the share of levels won, <size=20 >...</size> draws it
  // smaller. Write the percent sign where your language does ("{0} %", "%{0}").
  // xgettext:python-brace-format
  return engine::format_message(engine::tr("menu", "<size=20 >%{0}</size> \nCOMPLETED"), {number});
}

void MainMenu::on_language_changed() {
  if (engine::Text* text = completionText.get()) text->text = completion_text(SaveData::level(), TotalLevels);
}

void MainMenu::UnlockLevels() {
  // The progress stops one short of the last level, whose win is kept apart: it counts once won.
  int won = SaveData::level();
  const engine::KeyValueStore* store = engine().store();
  // With 30 levels, a progress of 29 plus the last-level key counts as 30 and reads 100 percent;
  // without the key it stays at 29.
  if (won == TotalLevels - 1 && store && store->get_int(GameManager::kLastLevelWonKey, 0) == 1) won = TotalLevels;
  if (engine::Text* text = completionText.get()) text->text = completion_text(won, TotalLevels);
  if (engine::Text* text = starsTotalText.get()) {
    // Without a store the sum is 0, but the text is still written, so the maximum shows either
    // way.
    const int stars = store ? total_stars(*store, TotalLevels) : 0;
    text->text = std::to_string(stars) + " / " + std::to_string(kMaxStars * TotalLevels);
  }
}

const engine::MethodTable* MainMenu::methods() const {
  using engine::MethodTable;
  // Built once, on the first call, and shared by all instances. "NextPanel" leads to
  // NextPanelNamed, because a caller by name can pass a panel's name but not a SceneObject.
  // Renaming an entry breaks whatever calls it by that text.
  static const MethodTable table(
      "MainMenu", {
                      MethodTable::method("NextPanel", &MainMenu::NextPanelNamed),
                      MethodTable::method("Back", &MainMenu::Back),
                      MethodTable::method("music", &MainMenu::music),
                      MethodTable::method("Quit", &MainMenu::Quit),
                      MethodTable::method("_change_scene", &MainMenu::_change_scene),
                      MethodTable::method("ChangeScene", &MainMenu::ChangeScene),
                      MethodTable::method("LoadScene", &MainMenu::LoadScene),
                      MethodTable::method("ShowSmallBanner2", &MainMenu::ShowSmallBanner2),
                      MethodTable::method("ShowInterstitial", &MainMenu::ShowInterstitial),
                      MethodTable::method("RewardedAd", &MainMenu::RewardedAd),
                      MethodTable::method("_load_vehicle", &MainMenu::_load_vehicle),
                      MethodTable::method("BUY", &MainMenu::BUY),
                      MethodTable::method("Select", &MainMenu::Select),
                      MethodTable::method("CloseLockPanel", &MainMenu::CloseLockPanel),
                      MethodTable::method("_load_level", &MainMenu::_load_level),
                      MethodTable::method("UnlockLevels", &MainMenu::UnlockLevels),
                  });
  return &table;
}

const engine::FieldTable* MainMenu::fields() const {
  using engine::FieldTable;
  using T = MainMenu;
  // The texts are the names under which the fields are found, so they must stay as they are even
  // if a member is renamed. A shaped entry also states which child must carry a Text:
  // _load_vehicle relies on that for buy_button.
  static const FieldTable table("MainMenu", {
                                                FieldTable::field<T>("TotalLevels", &T::TotalLevels),
                                                FieldTable::field<T>("garageOrbit", &T::garageOrbit, "garageOrbit"),
                                                FieldTable::field<T>("soundOn", &T::soundOn),
                                                FieldTable::field<T>("SoundOff", &T::SoundOff),
                                                FieldTable::field<T>("lock_Panel", &T::lock_Panel),
                                                FieldTable::field<T>("MenuPanel", &T::MenuPanel),
                                                FieldTable::field<T>("garage_panel", &T::garage_panel),
                                                FieldTable::field<T>("Freecoins_panel", &T::Freecoins_panel),
                                                FieldTable::field<T>("specifications", &T::specifications),
                                                FieldTable::field<T>("modification_panel", &T::modification_panel),
                                                FieldTable::shaped(FieldTable::field<T>("RewadPanel", &T::RewadPanel), {"1:Text"}),
                                                FieldTable::field<T>("loading_panel", &T::loading_panel),
                                                FieldTable::field<T>("QuitPanel", &T::QuitPanel),
                                                FieldTable::field<T>("_vehicles", &T::_vehicles),
                                                FieldTable::shaped(FieldTable::field<T>("buy_button", &T::buy_button), {"0/0:Text"}),
                                                FieldTable::field<T>("select_button", &T::select_button),
                                                FieldTable::field<T>("CoinsText", &T::CoinsText, "Text"),
                                                FieldTable::field<T>("_click_Clip", &T::_click_Clip),
                                                FieldTable::field<T>("next", &T::next),
                                                FieldTable::field<T>("prev", &T::prev),
                                                FieldTable::field<T>("level_panel_parent", &T::level_panel_parent),
                                                FieldTable::field<T>("daily_panel", &T::daily_panel),
                                                FieldTable::field<T>("settings_panel", &T::settings_panel),
                                                FieldTable::field<T>("banner2_shown_on", &T::banner2_shown_on),
                                                FieldTable::field<T>("banner2_hidden_on", &T::banner2_hidden_on),
                                                FieldTable::field<T>("daily_rewards", &T::daily_rewards,
                                                                     "DailyRewardsInterface"),
                                                FieldTable::field<T>("rateRewardCoin", &T::rateRewardCoin),
                                                FieldTable::field<T>("shareRewardCoin", &T::shareRewardCoin),
                                                FieldTable::field<T>("VehicleCurrency", &T::VehicleCurrency),
                                                FieldTable::field<T>("completionText", &T::completionText, "Text"),
                                                FieldTable::field<T>("starsTotalText", &T::starsTotalText, "Text"),
                                                FieldTable::field<T>("camera", &T::camera),
                                                FieldTable::field<T>("back_button", &T::back_button),
                                            });
  return &table;
}

}  // namespace game
