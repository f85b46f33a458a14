// The menu scene on the real engine, headless: the gameplay fixture's engine, store and
// small car templates, with the menu's scene file (garage, panels, level pages) built as
// the build order's "MainMenu" and an advertising service with a scripted interstitial in it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "GamePlayFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/WallClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/menu/ButtonManager.h"
#include "game/menu/MainMenu.h"
#include "services/DateText.h"
#include "game/menu/ScrollController.h"
#include "game/menu/garageOrbit.h"

namespace game::testing {

class MenuTest : public GamePlayTest {
 protected:
  void SetUp() override {
    GamePlayTest::SetUp();
    auto click_clip = std::make_shared<engine::AudioClip>();
    click_clip->name = "click";
    click_clip->set_samples(std::vector<float>(2205, 0.1f));
    engine_->clips().add(click_clip);
    keep_calendar_closed(*store_);
    build_menu = [this](engine::Engine& e) {
      std::string error;
      if (!content::build_scene_file(e, "MainMenu.json", error)) ADD_FAILURE() << error;
      if (menu_ads) e.create_object("_ads_manager").add_component<_ads_manager>().interstitial = interstitial;
    };
  }

  // Day 1 of the daily calendar was just claimed, so the calendar does not open over the menu
  // by itself; tests of the calendar forget these keys, tests that wipe the store call this again.
  static void keep_calendar_closed(engine::KeyValueStore& store) {
    store.set_int("LastReward", 1);
    store.set_string("LastRewardTime", services::to_round_trip(engine::WallClock::now()));
  }

  // Loads the menu and runs its first frame.
  void open_menu() {
    engine_->load_scene_now(kMenuScene);
    frame();
  }
  MainMenu& menu() {
    MainMenu* m = MainMenu::instance.get();
    EXPECT_NE(m, nullptr) << "no menu controller";
    return *m;
  }
  // Clicks the shown button of that name and runs a frame; fails the test when it is not there.
  void tap(std::string_view name) {
    ASSERT_TRUE(click(name)) << "no shown button named \"" << name << "\"";
    frame();
  }
  // Click sounds played since the last call.
  int clicks() {
    auto* source = menu()._audio.get();
    const int n = source ? static_cast<int>(source->one_shots().size()) : 0;
    const int fresh = n - clicks_seen_;
    clicks_seen_ = n;
    return fresh;
  }
  std::vector<std::string> history() {
    std::vector<std::string> names;
    for (const auto& p : menu().Panels) names.push_back(p ? p->name() : "(gone)");
    return names;
  }
  engine::SceneObject& car(int index) { return menu()._vehicles->child(static_cast<size_t>(index)); }
  engine::SceneObject& sheet(int index) { return menu().specifications->child(static_cast<size_t>(index)); }
  std::string price_label() {
    return menu().buy_button->child(0).child(0).get_component<engine::Text>()->text;
  }
  void own(int car_index) { store_->set_int(SaveData::vehicle_key(car_index), 1); }

  bool menu_ads = true;

 private:
  int clicks_seen_ = 0;
};

}  // namespace game::testing
