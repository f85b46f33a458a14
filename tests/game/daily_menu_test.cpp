// The daily calendar in the real menu scene with scripted advertising networks: a day card's
// advert button claims the next day once, through a watched rewarded advert, and the
// device's back key under the prize pop-up leaves the calendar, after which closing the
// pop-up takes no further step back.
#include "MenuFixture.h"
#include "game/daily/DailyRewardsInterface.h"

namespace game::testing {
namespace {

using Names = std::vector<std::string>;

class CalendarInMenuTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    with_ads = true;
    store_->remove("LastReward");  // a fresh calendar, which opens by itself
    store_->remove("LastRewardTime");
  }
  DailyRewardsInterface& calendar() { return *DailyRewardsInterface::instance; }
  ScriptedRewarded* advert() {
    return networks.first->rewarded.empty() ? nullptr : networks.first->rewarded.back().get();
  }
  int committed(const char* key) { return engine::KeyValueStore::open(store_file())->get_int(key, -1); }
};

TEST_F(CalendarInMenuTest, ACardsAdvertButtonClaimsTheNextDayOnceAndMovesTheClockADay) {
  open_menu();
  tap("buttonClaim");
  tap("buttonCloseReward");
  tap("NextPanel daily_panel");
  tap("rewradAD2");
  ASSERT_NE(advert(), nullptr);
  advert()->report_loaded();
  simulate(2.1f);
  advert()->report_earned();
  simulate(0.6f);
  EXPECT_EQ(committed("LastReward"), 2);
  EXPECT_EQ(committed("DebugTime"), 24);
  EXPECT_EQ(committed("coins"), default_coins + 100 + 150);
  EXPECT_TRUE(shown(calendar().panelReward));
  EXPECT_EQ(calendar().textReward->text, "150 COINS");
  tap("buttonCloseReward");
  EXPECT_EQ(history(), Names{"MenuPanel"});
  // Day 3 waits a day of the moved clock: its card offers the advert now.
  tap("NextPanel daily_panel");
  EXPECT_TRUE(calendar().buttonClose->object().active_in_hierarchy());
  EXPECT_TRUE(click("rewradAD3"));
}

TEST_F(CalendarInMenuTest, TheBackKeyUnderThePrizePopUpLeavesTheCalendarAndThePopUpClosesAloneAfterIt) {
  open_menu();
  tap("buttonClaim");
  ASSERT_TRUE(shown(calendar().panelReward));
  press_back();
  EXPECT_EQ(history(), Names{"MenuPanel"});
  EXPECT_FALSE(shown(calendar().Panel));
  EXPECT_TRUE(shown(calendar().panelReward));  // the prize stays on screen until the player closes it
  tap("buttonCloseReward");
  EXPECT_EQ(history(), Names{"MenuPanel"});
  EXPECT_TRUE(menu().history_holds());
  EXPECT_FALSE(shown(calendar().Panel));
  EXPECT_FALSE(shown(calendar().panelReward));
  tap("NextPanel daily_panel");
  tap("buttonClose");
  EXPECT_EQ(history(), Names{"MenuPanel"});
  EXPECT_FALSE(shown(calendar().Panel));
  EXPECT_EQ(SaveData::Coins(), default_coins + 100);
}

}  // namespace
}  // namespace game::testing
