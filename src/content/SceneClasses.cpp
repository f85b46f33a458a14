/*
 * Builds the table that connects the names written in scene files to code: component class names
 * on one side, and named builder functions for parts made in code on the other. A SceneFile given
 * this table looks up each component's "type" here and takes the class's field table from the
 * sample kept with it, so a class that is not registered makes the scene fail to read. The table
 * is filled once by a lambda and handed out by const reference from then on. Adding a class takes
 * its header above and one registration line below.
 */
#include "content/SceneClasses.h"

#include "engine/audio/AudioSource.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PooledList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiOutline.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiClip.h"
#include "engine/ui/UiRect.h"
#include "game/ads/_ads_manager.h"
#include "game/customs/Customs.h"
#include "game/customs/ShopTabs.h"
#include "game/customs/SliderValue.h"
#include "game/daily/DailyRewardUI.h"
#include "game/daily/DailyRewards.h"
#include "game/daily/DailyRewardsInterface.h"
#include "game/daily/IntegrationDailyRewards.h"
#include "game/menu/ButtonIndexManager.h"
#include "game/menu/ButtonManager.h"
#include "game/menu/CarSheets.h"
#include "game/menu/GarageParts.h"
#include "game/menu/InHouse_Ads.h"
#include "game/menu/MainMenu.h"
#include "game/menu/MenuFocus.h"
#include "game/menu/OrbitTouchArea.h"
#include "game/menu/OtherTitles.h"
#include "game/menu/RateReward.h"
#include "game/play/BayGuide.h"
#include "game/play/DriveReadout.h"
#include "game/play/MusicPlayer.h"
#include "game/play/PlayKeys.h"
#include "game/settings/SettingControl.h"
#include "game/settings/SettingsPanel.h"
#include "game/menu/ScrollController.h"
#include "game/menu/ShareApp.h"
#include "game/menu/garageOrbit.h"
#include "game/menu/oneDayReward.h"
#include "game/play/GameManager.h"
#include "game/play/LossReplay.h"
#include "game/play/_smooth_cam_follow.h"
#include "game/state/Inro.h"
#include "game/state/SavingNotice.h"
#include "game/state/_loading_screen.h"
#include "game/state/introLoader.h"
#include "vehicle/CameraRig.h"
#include "vehicle/DriveControls.h"

namespace content {

// Callers may keep the returned reference for the rest of the run, because it refers to a
// function-local static and not to a temporary.
const engine::ComponentClasses& scene_classes() {
  // The lambda lets the table be filled step by step and still be const afterwards. C++
  // initialises a local static once, even when two threads make the first call together.
  static const engine::ComponentClasses classes = [] {
    engine::ComponentClasses c;
    // Engine widgets and scene parts.
    c.add<engine::Canvas>("Canvas");
    c.add<engine::UiRect>("UiRect");
    c.add<engine::Image>("Image");
    // SceneFile compares the class name with "Text" to add the theme's shrink limit, so another
    // name here would silently drop that default.
    c.add<engine::Text>("Text");
    c.add<engine::Button>("Button");
    c.add<engine::Slider>("Slider");
    c.add<engine::UiOutline>("UiOutline");
    c.add<engine::UiClip>("UiClip");
    c.add<engine::Animation>("Animation");
    c.add<engine::PooledList>("PooledList");
    c.add<engine::Camera>("Camera");
    c.add<engine::Light>("Light");
    c.add<engine::SpotLight>("SpotLight");
    c.add<engine::SkySettings>("SkySettings");
    c.add<engine::ContactShadow>("ContactShadow");
    c.add<engine::AudioSource>("AudioSource");
    c.add<engine::CameraRig>("CameraRig");
    // The game's components.
    c.add<game::_ads_manager>("_ads_manager");
    // The text is what scene files write as "type" and in override keys such as "Class.field".
    // Changing it breaks the files that use it, while renaming only the C++ class does not.
    c.add<game::introLoader>("introLoader");
    c.add<game::Inro>("Inro");
    c.add<game::_loading_screen>("_loading_screen");
    c.add<game::SavingNotice>("SavingNotice");
    c.add<game::MainMenu>("MainMenu");
    c.add<game::Customs>("Customs");
    c.add<game::ShopTabs>("ShopTabs");
    c.add<game::SliderValue>("SliderValue");
    c.add<game::ScrollController>("ScrollController");
    c.add<game::ButtonIndexManager>("ButtonIndexManager");
    c.add<game::ButtonManager>("ButtonManager");
    c.add<game::garageOrbit>("garageOrbit");
    c.add<game::OrbitTouchArea>("OrbitTouchArea");
    c.add<game::CarSheets>("CarSheets");
    c.add<game::MenuFocus>("MenuFocus");
    c.add<game::RateReward>("RateReward");
    c.add<game::SettingsPanel>("SettingsPanel");
    c.add<game::PlayKeys>("PlayKeys");
    c.add<game::DriveReadout>("DriveReadout");
    c.add<game::BayGuide>("BayGuide");
    c.add<game::MusicPlayer>("MusicPlayer");
    c.add<game::SettingControl>("SettingControl");
    c.add<game::ShareApp>("ShareApp");
    c.add<game::oneDayReward>("oneDayReward");
    c.add<game::InHouse_Ads>("InHouse_Ads");
    c.add<game::OtherTitles>("OtherTitles");
    c.add<game::DailyRewards>("DailyRewards");
    c.add<game::IntegrationDailyRewards>("IntegrationDailyRewards");
    c.add<game::DailyRewardsInterface>("DailyRewardsInterface");
    c.add<game::DailyRewardUI>("DailyRewardUI");
    c.add<game::GameManager>("GameManager");
    c.add<game::LossReplay>("LossReplay");
    c.add<game::_smooth_cam_follow>("_smooth_cam_follow");
    // The driving controls lay themselves out for every control mode (vehicle layer).
    c.add_part("DriveControls",
               [](engine::Engine& e, engine::SceneObject& parent) { engine::build_drive_controls(e, parent); });
    // The garage's studio and its cars, built from the car templates (game layer).
    c.add_part("GarageStudio",
               [](engine::Engine& e, engine::SceneObject& parent) { game::build_garage_studio(e, parent); });
    // A part's name goes in an object's "parts" list. The scene reader checks that the entry is a
    // text but does not look it up here, so a misspelt part name is not reported while reading.
    c.add_part("GarageCars",
               [](engine::Engine& e, engine::SceneObject& parent) { game::build_garage_cars(e, parent); });
    // The static takes over this table as const, so registrations have to come before this point.
    return c;
  }();
  return classes;
}

}  // namespace content
