// The garage: stepping through the cars, buying, selecting, and the selected car
// restored when the player leaves, through the real menu scene.
#include "MenuFixture.h"

namespace game::testing {
namespace {

// With no coins saved, the first car must still be usable, so its ownership cannot depend on a
// purchase. Car 0 is the lower end of the list, which is why only the next arrow shows.
TEST_F(MenuTest, OnAFreshInstallTheFirstCarIsOwnedAndSelectedWithNoBuyButton) {
  SaveData::Coins(0);
  open_menu();
  tap("NextPanel garage_panel");
  EXPECT_TRUE(car(0).active_self());
  EXPECT_TRUE(sheet(0).active_self());
  EXPECT_FALSE(menu().buy_button->active_self());
  EXPECT_TRUE(menu().select_button->active_self());
  EXPECT_FALSE(menu().prev->active_self());
  EXPECT_TRUE(menu().next->active_self());
  EXPECT_EQ(SaveData::Vehicle_Selected(), 0);
}

// Vehicle_index is the car on show and Vehicle_Selected the saved choice. They part only on a
// locked car: stepping 0, 1, 2 with car 2 owned gives index 1 with choice 0, then index 2 with
// choice 2.
TEST_F(MenuTest, ALockedCarShowsItsPlainPriceAndAnOwnedOneBecomesTheSelectedCarAtOnce) {
  own(2);
  open_menu();
  tap("NextPanel garage_panel");
  tap("_load_vehicle next");
  EXPECT_EQ(SaveData::Vehicle_index, 1);
  EXPECT_TRUE(menu().buy_button->active_self());
  EXPECT_FALSE(menu().select_button->active_self());
  EXPECT_EQ(price_label(), "5000");  // no digit grouping on the button
  EXPECT_EQ(SaveData::Vehicle_Selected(), 0);
  tap("_load_vehicle next");
  EXPECT_EQ(SaveData::Vehicle_Selected(), 2);  // owned: selected without pressing select
  EXPECT_TRUE(car(2).active_self());
  EXPECT_FALSE(car(1).active_self());
  EXPECT_TRUE(sheet(2).active_self());
  EXPECT_FALSE(sheet(1).active_self());
}

TEST_F(MenuTest, TheArrowsStopAtBothEndsAndStillClick) {
  open_menu();
  tap("NextPanel garage_panel");
  // Fifteen cars have indices 0 to 14, so fourteen steps from car 0 land exactly on the last one.
  for (int i = 0; i < 14; ++i) tap("_load_vehicle next");
  EXPECT_EQ(SaveData::Vehicle_index, 14);
  EXPECT_FALSE(menu().next->active_self());
  // clicks() returns the count since its previous call, so a bare call like this discards the
  // clicks made so far.
  clicks();
  menu()._load_vehicle("next");  // past the end: clamped, with the click
  EXPECT_EQ(SaveData::Vehicle_index, 14);
  EXPECT_TRUE(car(14).active_self());
  EXPECT_EQ(clicks(), 1);
  // Twenty steps back from index 14 are six more than needed, so the lower clamp is hit
  // repeatedly. The method is called directly because the arrow is hidden at the end.
  for (int i = 0; i < 20; ++i) menu()._load_vehicle("prev");
  EXPECT_EQ(SaveData::Vehicle_index, 0);
  EXPECT_FALSE(menu().prev->active_self());
  EXPECT_TRUE(menu().next->active_self());
  // Checks the whole row, since a car left visible during the long walk would stand inside the
  // first one.
  for (int i = 0; i < 15; ++i) EXPECT_EQ(car(i).active_self(), i == 0) << "car " << i;
}

// Each case runs BUY twice. With 90000 coins one payment leaves 85000 and a second would leave
// 80000; with exactly 5000 the second call finds 0 coins and still must not open the
// not-enough-coins panel, because the car is already owned.
TEST_F(MenuTest, BuyingPaysOnceAndMakesTheCarOwnedAndSelectedInOneCommit) {
  struct Case {
    int coins;
    bool bought;
    int coins_after;
  } cases[] = {
      {5000, true, 0},      // exactly the price
      {4999, false, 4999},  // one short: the not-enough-coins panel
      {90000, true, 85000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coins);
    // The cases share one store, so a car bought in the previous case has to be locked again and
    // the choice put back to car 0.
    store_->remove(SaveData::vehicle_key(1));
    SaveData::Vehicle_Selected(0);
    SaveData::Coins(c.coins);
    open_menu();
    tap("NextPanel garage_panel");
    tap("_load_vehicle next");
    clicks();
    tap("BUY");
    menu().BUY();  // a double tap
    EXPECT_EQ(SaveData::Coins(), c.coins_after);
    EXPECT_EQ(SaveData::owns_vehicle(1), c.bought);
    EXPECT_EQ(SaveData::Vehicle_Selected(), c.bought ? 1 : 0);
    EXPECT_EQ(menu().lock_Panel->active_self(), !c.bought);
    EXPECT_EQ(menu().select_button->active_self(), c.bought);
    EXPECT_EQ(menu().buy_button->active_self(), !c.bought);
    // Only the two BUY calls are counted here, because the clicks of opening the garage and
    // stepping were discarded just before them.
    EXPECT_EQ(clicks(), 0);  // buying is silent
    // The coins, the car and the choice are on disk (the shop's own keys may wait for a later save).
    auto reopened = engine::KeyValueStore::open(store_->file());
    // A second store opened on the same file sees only what was written out, not the values held
    // in memory. The default of -1 makes a missing key fail, as 0 is a valid result for both the
    // coins and the choice.
    EXPECT_EQ(reopened->get_int("coins", -1), c.coins_after);
    EXPECT_EQ(reopened->get_int("vehicle1", 0), c.bought ? 1 : 0);
    EXPECT_EQ(reopened->get_int("default_vehicle", -1), c.bought ? 1 : 0);
  }
}

TEST_F(MenuTest, TheNotEnoughCoinsPanelClosesAndLeavingHidesIt) {
  SaveData::Coins(10);
  open_menu();
  tap("NextPanel garage_panel");
  tap("_load_vehicle next");
  tap("BUY");
  ASSERT_TRUE(menu().lock_Panel->active_self());
  tap("CloseLockPanel");
  EXPECT_FALSE(menu().lock_Panel->active_self());
  // Opens the panel again, so that this time leaving the garage has to hide it rather than its own
  // close button.
  tap("BUY");
  tap("Back");  // leaving for the main panel with a locked car shown
  EXPECT_FALSE(menu().lock_Panel->active_self());
}

// Ownership means a stored value of exactly 1, so 2 leaves car 1 for sale. Car 0 ignores its key,
// and even a stored 0 leaves it selectable.
TEST_F(MenuTest, ACarKeyOtherThanOneCountsAsLockedExceptForTheFirstCar) {
  store_->set_int(SaveData::vehicle_key(0), 0);
  store_->set_int(SaveData::vehicle_key(1), 2);
  open_menu();
  tap("NextPanel garage_panel");
  EXPECT_TRUE(menu().select_button->active_self());
  tap("_load_vehicle next");
  EXPECT_TRUE(menu().buy_button->active_self());
}

// Browsing to locked car 4 moves only Vehicle_index, while the saved choice stays 3. Back has to
// bring the index, the car, its sheet and the buttons back to 3 together.
TEST_F(MenuTest, LeavingTheGarageOnALockedCarShowsTheSelectedCarAgain) {
  own(3);
  SaveData::Vehicle_Selected(3);
  open_menu();
  EXPECT_TRUE(car(3).active_self());  // the first frame shows the selected car
  tap("NextPanel garage_panel");
  tap("_load_vehicle next");
  ASSERT_EQ(SaveData::Vehicle_index, 4);
  clicks();
  tap("Back");
  EXPECT_EQ(SaveData::Vehicle_index, 3);
  EXPECT_TRUE(car(3).active_self());
  EXPECT_TRUE(sheet(3).active_self());
  EXPECT_FALSE(car(4).active_self());
  EXPECT_FALSE(sheet(4).active_self());
  EXPECT_TRUE(menu().select_button->active_self());
  EXPECT_FALSE(menu().buy_button->active_self());
  EXPECT_TRUE(menu().next->active_self());
  // This click belongs to restoring the car, not to Back: the second visit below leaves with
  // nothing to restore and counts 0.
  EXPECT_EQ(clicks(), 1);

  // Browsed back to the selected car: nothing to restore and no click.
  tap("NextPanel garage_panel");
  tap("_load_vehicle next");
  tap("_load_vehicle prev");
  clicks();
  tap("Back");
  EXPECT_EQ(clicks(), 0);
}

// Cars 20 and -3 lie outside 0 to 14, while car 6 exists but was never bought. Each reason has its
// own log line, and all end on car 0.
TEST_F(MenuTest, AStoredCarThatDoesNotExistOrIsNotOwnedFallsBackToTheFirstCar) {
  struct Case {
    int stored;
    bool owned;
    const char* log_line;
  } cases[] = {
      {20, true, "the selected car 20 does not exist; using car 0"},
      {-3, true, "the selected car -3 does not exist; using car 0"},
      {6, false, "the selected car 6 is not owned; using car 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log_line);
    // Marking car 20 as owned makes sure it is refused for not existing rather than for not being
    // owned.
    if (c.owned && c.stored >= 0) own(c.stored);
    SaveData::Vehicle_Selected(c.stored);
    // The capture must exist before the menu opens, because the fallback is logged while it opens.
    engine::LogCapture log;
    open_menu();
    EXPECT_TRUE(log.contains(c.log_line)) << log.all();
    EXPECT_EQ(SaveData::Vehicle_index, 0);
    EXPECT_TRUE(car(0).active_self());
    // The fallback is also saved, so the bad choice does not return with the next menu.
    EXPECT_EQ(SaveData::Vehicle_Selected(), 0);
  }
}

// A faulty list is replaced as a whole, not repaired: the second and third cases have all fifteen
// prices with a single bad entry, and the standard list is still expected in full.
TEST_F(MenuTest, ThePriceListComesFromTheSettingsAndAFaultyOneFallsBackToTheStandardPrices) {
  open_menu();
  EXPECT_EQ(menu().VehicleCurrency, MainMenu::kStandardPrices);  // settings/menu.json holds them
  struct Case {
    std::vector<int> prices;
    const char* why;
  } cases[] = {
      {{0, 100}, "fewer prices than cars"},
      {{5, 5000, 7500, 10000, 12500, 15000, 20000, 25000, 30000, 32000, 35000, 42000, 50000, 75000, 115000},
       "a price on the first car, which is always owned"},
      {{0, -5000, 7500, 10000, 12500, 15000, 20000, 25000, 30000, 32000, 35000, 42000, 50000, 75000, 115000},
       "a negative price would pay the player"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // The lambda holds c by reference, so it may run only within this pass of the loop, as
    // open_menu() does below. ASSERT_TRUE inside it returns from the lambda, not from the test.
    build_menu = [this, &c](engine::Engine& e) {
      std::string error;
      ASSERT_TRUE(content::build_scene_file(e, "MainMenu.json", error)) << error;
      // Set before the controller's creation step, which runs once the whole scene is built.
      e.find("MainMenu")->get_component<MainMenu>()->VehicleCurrency = c.prices;
    };
    engine::LogCapture log;
    open_menu();
    EXPECT_TRUE(log.contains("the car price list needs a price of 0 or more")) << log.all();
    EXPECT_EQ(menu().VehicleCurrency, MainMenu::kStandardPrices);
  }
}

TEST_F(MenuTest, TheGarageCarsAreTheGameplayTemplatesStandingStill) {
  open_menu();
  ASSERT_EQ(menu().car_count(), 15);
  EXPECT_EQ(car(4).name(), "car5");
  EXPECT_FALSE(car(0).compare_tag("Player"));  // the autopilot and the level code leave it alone
  // The position is copied before time runs, and the exact comparison afterwards lets no drift
  // through.
  const engine::Vec3 at = car(0).transform().position();
  simulate(2.0f);
  EXPECT_EQ(car(0).transform().position(), at);
}

// Each pair of taps hides car 0 and shows it again. Anything added on every showing would pile up
// over the six rounds, as extra audio sources or extra switches of the lights.
TEST_F(MenuTest, ShowingAGarageCarAgainKeepsOneSirenSourceAndOneFlashingRoutine) {
  open_menu();
  tap("NextPanel garage_panel");
  for (int i = 0; i < 6; ++i) {
    tap("_load_vehicle next");
    tap("_load_vehicle prev");
  }
  gyro& lights = *car(0).get_component_in_children<gyro>(true);
  std::vector<engine::AudioSource*> sources;
  lights.object().get_components(sources);
  EXPECT_EQ(sources.size(), 1u);
  int switches = 0;
  // Starting from the current state keeps the first frame from counting as a switch unless the
  // lights really change in it.
  bool was_red = lights.redFlare->active_self();
  for (int i = 0; i < 100; ++i) {
    frame();
    // Exactly one of the two flares is lit in every frame, never both and never neither.
    ASSERT_NE(lights.redFlare->active_self(), lights.blueFlare->active_self()) << "frame " << i;
    if (lights.redFlare->active_self() != was_red) ++switches;
    was_red = lights.redFlare->active_self();
  }
  EXPECT_EQ(switches, 3);
}

}  // namespace
}  // namespace game::testing
