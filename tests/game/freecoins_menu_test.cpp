// The free coins, the promotions and the daily calendar inside the real menu scene, with
// the shipped settings: the calendar opens by itself over the menu on a fresh start, a claim
// and its pop-up step back through the menu's history, an advert for the calendar claims the
// next day, the badges of paid rewards stay hidden on later visits, and the promotion banner
// opens the shown game's page.
#include "MenuFixture.h"

#include "content/RewardSettings.h"
#include "game/daily/DailyRewards.h"
#include "game/daily/DailyRewardsInterface.h"
#include "game/menu/InHouse_Ads.h"
#include "services/DesktopDevice.h"

namespace game::testing {
namespace {

class FreeCoinsMenuTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    store_->remove("LastReward");  // a fresh calendar
    store_->remove("LastRewardTime");
    auto device = std::make_unique<services::DesktopDevice>(/*windowed=*/false);
    device->set_messengers({{"com.whatsapp", "sh"}});
    engine_->set_device(std::move(device));
  }
  const game::FreeCoinSettings rewards = content::load_reward_settings().settings;
  DailyRewardsInterface& calendar() { return *DailyRewardsInterface::instance; }
  bool shown(const char* name) { return engine_->find(name) != nullptr; }
};

TEST_F(FreeCoinsMenuTest, OnAFreshStartTheCalendarOpensOverTheMenuAndDayOneIsClaimed) {
  open_menu();
  EXPECT_EQ(history(), (std::vector<std::string>{"MenuPanel", "daily_panel"}));
  EXPECT_EQ(calendar().textTimeDue->text, "DAY 1");
  tap("buttonClaim");
  EXPECT_EQ(SaveData::Coins(), default_coins + 100);
  EXPECT_TRUE(shown("panelReward"));
  EXPECT_EQ(calendar().textReward->text, "100 COINS");
  tap("buttonCloseReward");
  EXPECT_EQ(history(), (std::vector<std::string>{"MenuPanel"}));
  EXPECT_TRUE(menu().history_holds());
  EXPECT_FALSE(shown("panelReward"));
  // Nothing waits now: the next visit leaves the menu as it is.
  open_menu();
  EXPECT_EQ(history(), (std::vector<std::string>{"MenuPanel"}));
  tap("NextPanel daily_panel");
  EXPECT_TRUE(shown("buttonClose"));
  tap("buttonClose");
  EXPECT_EQ(history(), (std::vector<std::string>{"MenuPanel"}));
}

TEST_F(FreeCoinsMenuTest, AnAdvertForTheCalendarClaimsTheNextDayInTheMenu) {
  open_menu();
  tap("buttonClaim");
  tap("buttonCloseReward");
  _ads_manager* ads = _ads_manager::Instance();
  ASSERT_NE(ads, nullptr);
  ads->ShowRewardedVideo(_ads_manager::kCalendarReward);
  ads->GetReward();  // what an earned advert runs half a second after it was watched
  simulate(0.1f);
  EXPECT_EQ(store_->get_int("LastReward", 0), 2);
  EXPECT_EQ(store_->get_int("DebugTime", 0), 24);
  EXPECT_EQ(SaveData::Coins(), default_coins + 100 + 150);
  ads->ShowRewardedVideo(0);
  ads->GetReward();
  EXPECT_EQ(SaveData::Coins(), default_coins + 100 + 150 + 250);  // other kinds still pay coins
}

TEST_F(FreeCoinsMenuTest, WhenNoVideoCanBeShownInTheMenuThePlayerIsToldSo) {
  menu_ads = true;
  open_menu();
  tap("buttonClaim");
  tap("buttonCloseReward");
  tap("NextPanel Freecoins_panel");
  const int coins = SaveData::Coins();
  tap("RewardedAd");
  simulate(2.1f);  // nothing loaded: the second network is asked, and cannot show
  _ads_manager::Instance()->OnKavriAdsShowFailure("Android_Rewarded", services::KavriShowError::NotReady, "");
  frame();
  EXPECT_TRUE(shown("RewadPanel"));
  EXPECT_TRUE(shown("NoVideo"));
  simulate(2.1f);
  EXPECT_FALSE(shown("RewadPanel"));
  EXPECT_EQ(SaveData::Coins(), coins);
}

TEST_F(FreeCoinsMenuTest, RatingAndSharingPayOnceAndTheirBadgesStayHiddenOnLaterVisits) {
  open_menu();
  tap("buttonClaim");
  tap("buttonCloseReward");
  const int coins = SaveData::Coins();
  tap("NextPanel Freecoins_panel");
  EXPECT_TRUE(shown("rateRewardCoin"));
  EXPECT_TRUE(shown("shareRewardCoin"));
  tap("rateReward");
  EXPECT_TRUE(shown("GiftPanel"));
  EXPECT_EQ(engine_->find("GiftPanelText")->get_component<engine::Text>()->text, "500 COINS");
  tap("CloseGift");
  tap("ShareText");
  simulate(0.1f);
  EXPECT_EQ(SaveData::Coins(), coins + 1000);
  tap("rateReward");
  tap("ShareText");
  simulate(0.1f);
  EXPECT_EQ(SaveData::Coins(), coins + 1000);
  open_menu();
  tap("NextPanel Freecoins_panel");
  EXPECT_FALSE(shown("rateRewardCoin"));
  EXPECT_FALSE(shown("shareRewardCoin"));
}

TEST_F(FreeCoinsMenuTest, TheTimedRewardPaysOnceADay) {
  open_menu();
  tap("buttonClaim");
  tap("buttonCloseReward");
  tap("NextPanel Freecoins_panel");
  const int coins = SaveData::Coins();
  EXPECT_EQ(engine_->find("txt_timer")->get_component<engine::Text>()->text, "Collect Reward!!");
  tap("GetReward");
  click("GetReward");
  EXPECT_EQ(SaveData::Coins(), coins + 500);
  EXPECT_EQ(engine_->find("txt_timer")->get_component<engine::Text>()->text, "23:59:59");
}

TEST_F(FreeCoinsMenuTest, ThePromotionBannerOpensTheGameItShows) {
  open_menu();
  tap("buttonClaim");
  tap("buttonCloseReward");
  auto* ads = engine_->find("AdImage")->get_component<InHouse_Ads>();
  ASSERT_EQ(ads->AdsURL.size(), rewards.promotions.size());
  engine::LogCapture log;
  tap("AdImage");
  const Promotion& shown_promotion = rewards.promotions.at(static_cast<size_t>(ads->index));
  EXPECT_EQ(ads->AdImage->picture, shown_promotion.picture);
  EXPECT_TRUE(log.contains("open address: " + shown_promotion.address));
  tap("More");
  EXPECT_TRUE(log.contains("open address: " + rewards.store.developer_page));
}

}  // namespace
}  // namespace game::testing
