// Rating and sharing pay 500 coins once, with their markers in the same store commit; the
// share goes to the messenger with the game's text and completes when the focus is back.
#include "freecoins_fixture.h"

#include "game/menu/RateReward.h"
#include "game/menu/ShareApp.h"

namespace game::testing {
namespace {

// The two addresses differ so that the share text test can tell which one lands under which
// heading.
constexpr const char* kAndroid = "https://play.example/marvane";
constexpr const char* kIos = "https://apps.example/marvane";

// Sets up one menu with a rating button that pays, a plain rating link and two share panels, only
// one of which pays. SetUp already opens the menu, so tests work on live components. A share runs
// in two steps: the click opens a recorded window, and closing that window lets the focus return
// on a later frame, when the reward may be paid.
class RateShareTest : public FreeCoinsTest {
 protected:
  void SetUp() override {
    FreeCoinsTest::SetUp();
    build = [this](engine::Engine& e) {
      engine::SceneObject& menu = e.create_object("MainMenu");
      auto& rate = menu.add_component<RateReward>();
      rate.store_page = kAndroid;
      rate.rateRewardCoin = child(menu, "rateRewardCoin").ref();
      engine::SceneObject& gift = child(menu, "GiftPanel", false);
      rate.GiftPanel = gift.ref();
      rate.GiftPanelText = add<engine::Text>(gift, "GiftPanelText").ref<engine::Text>();
      // Inactive itself as well as under an inactive panel, so it shows only once both have been
      // switched on.
      rate.GiftObj = child(gift, "GiftObj", false).ref();
      add<engine::Button>(menu, "rateReward").bind(rate, "rateReward");
      add<engine::Button>(menu, "rateUs").bind(rate, "rateUs");

      for (bool pays : {true, false}) {
        engine::SceneObject& panel = e.create_object(pays ? "SharePanel" : "SharePanelPlain");
        auto& share = panel.add_component<ShareApp>();
        share.giveReward = pays;
        share.android_page = kAndroid;
        share.ios_page = kIos;
        share.shareButton = add<engine::Button>(panel, pays ? "ShareText" : "ShareTextPlain").ref<engine::Button>();
        if (pays) share.shareRewardCoin = child(menu, "shareRewardCoin").ref();
      }
    };
    open_menu();
  }
  // Relies on find() passing over inactive objects, so a hidden object counts as absent here.
  bool active(const char* name) { return engine().find(name) != nullptr; }
  // Presses a share button and lets the share window close again.
  void share_and_return(const char* button) {
    click(button);
    frame();
    device_->close_share_windows();
    // The focus comes back only with a following frame; 0.1 s gives about six.
    simulate(0.1f);
  }

  // Opens the store file a second time, so it sees what has reached the disk and not just the
  // running game's values. A missing key reads as 0.
  int committed(const char* key) { return engine::KeyValueStore::open(store().file())->get_int(key, 0); }
  ShareApp& share() { return *engine().find("SharePanel")->get_component<ShareApp>(); }
};

TEST_F(RateShareTest, RatingPays500CoinsAndShowsTheGiftOnlyTheFirstTime) {
  click("rateReward");
  EXPECT_EQ(SaveData::Coins(), default_coins + 500);
  EXPECT_TRUE(active("GiftPanel"));
  EXPECT_TRUE(active("GiftObj"));
  EXPECT_EQ(engine().find("GiftPanelText")->get_component<engine::Text>()->text, "500 COINS");
  EXPECT_FALSE(active("rateRewardCoin"));
  EXPECT_EQ(committed("rewardRate"), 1);
  EXPECT_EQ(committed("coins"), default_coins + 500);
  // Closed by hand, so that the later check proves the second rating did not open it again.
  engine().find("GiftPanel")->set_active(false);
  click("rateReward");
  click("rateUs");
  EXPECT_EQ(SaveData::Coins(), default_coins + 500);
  EXPECT_FALSE(active("GiftPanel"));
  // Every press opens the store page, paid or not: rateReward twice and rateUs once make three
  // entries.
  EXPECT_EQ(device_->opened, (std::vector<std::string>{kAndroid, kAndroid, kAndroid}));
}

TEST_F(RateShareTest, TheShareCarriesTheGameTextAndSubjectToTheMessenger) {
  click("ShareText");
  // Stops here if the launch was not recorded, since the indexes below need all five arguments.
  ASSERT_EQ(device_->share_argv.size(), 5u);
  EXPECT_EQ(device_->share_argv[0], "sh");
  EXPECT_EQ(device_->share_argv[2], "Marvane");
  EXPECT_EQ(device_->share_argv[4],
            "I challenge you to finish all levels before me. Download the app Right now!.\n\nANDROID: \n"
            "https://play.example/marvane\n\nIOS: \nhttps://apps.example/marvane");
}

TEST_F(RateShareTest, OnlyTheFirstCompletedShareOfARewardingButtonPays) {
  // The plain button goes first, which also shows that an unpaid share does not use up the one
  // reward.
  share_and_return("ShareTextPlain");
  EXPECT_EQ(SaveData::Coins(), default_coins);  // no giveReward: never pays
  click("ShareText");
  simulate(1.0f);
  EXPECT_TRUE(share().isProcessing);
  EXPECT_EQ(SaveData::Coins(), default_coins);  // not before the focus is back
  device_->close_share_windows();
  simulate(0.1f);
  EXPECT_FALSE(share().isProcessing);
  EXPECT_EQ(SaveData::Coins(), default_coins + 500);
  EXPECT_EQ(committed("share"), 1);
  EXPECT_EQ(committed("coins"), default_coins + 500);
  EXPECT_FALSE(active("shareRewardCoin"));
  share_and_return("ShareText");
  EXPECT_FALSE(device_->share_argv.empty());
  EXPECT_EQ(SaveData::Coins(), default_coins + 500);
}

TEST_F(RateShareTest, PressingShareWhileTheShareWindowIsOpenIsIgnored) {
  click("ShareText");
  simulate(0.5f);  // the share window is still open
  click("ShareText");
  click("ShareText");
  // Each launch adds one window, so a size of 1 means the two later presses started nothing.
  EXPECT_EQ(device_->windows.size(), 1u);
  EXPECT_EQ(SaveData::Coins(), default_coins);
  device_->close_share_windows();
  simulate(0.1f);
  EXPECT_EQ(SaveData::Coins(), default_coins + 500);
}

TEST_F(RateShareTest, WithoutTheMessengerTheShareButtonDoesNothing) {
  // The device knows only the messenger set in RecordingDevice, so this name matches none.
  share().packageName = "org.example.absent";
  click("ShareText");
  simulate(0.1f);
  EXPECT_TRUE(device_->windows.empty());
  // The flag must not stay set after a share that never started, as no returning focus would
  // follow to clear it.
  EXPECT_FALSE(share().isProcessing);
  EXPECT_EQ(SaveData::Coins(), default_coins);
}

}  // namespace
}  // namespace game::testing
