// Rewarded adverts over scripted networks: the 2-second wait, the fallback to the
// second network, and the reward that follows the scene active when it is granted.
#include "GamePlayFixture.h"

namespace game::testing {
namespace {

using services::KavriShowCompletionState;

// Follows a rewarded advert from the request to the reward, with each test reporting loaded,
// earned or completed on the scripted networks itself. Two delays shape the steps: about two
// seconds from the request to the show, and about half a second from the earned report to the
// reward. Most checks therefore sit just before or just after one of them. What is granted depends
// on the flow that asked: doubled coins, a skipped level, menu coins or a calendar claim.
constexpr const char* kRewardedPlacement = "Android_Rewarded";

class RewardedTest : public GamePlayTest {
 protected:
  void SetUp() override {
    GamePlayTest::SetUp();
    with_ads = true;
    // The menu stand-in carries a menu controller with a reward panel (waiting card, notice).
    build_menu = [this](engine::Engine& e) {
      auto& menu = e.create_object("MainMenu");
      auto& controller = menu.add_component<MainMenu>();
      auto& panel = e.create_object("RewadPanel", &menu);
      // The order of creation matters: the card becomes child 0 and the notice child 1, the same
      // index at which the notice sits in the gameplay scene's panel.
      e.create_object("Card", &panel);
      e.create_object("NoVideo", &panel);
      panel.set_active(false);
      controller.RewadPanel = panel.ref();
      MainMenu::instance = controller.ref<MainMenu>();
    };
  }
  void TearDown() override {
    // The instance is static and outlives the test, so it is cleared before the base fixture takes
    // the engine down.
    MainMenu::instance.reset();
    GamePlayTest::TearDown();
  }

  // Each new request adds an advert to the list and the newest is last. The list owns it, so don't
  // hold the pointer across a clear(); before the first request the result is null.
  ScriptedRewarded* latest() { return networks.first->rewarded.empty() ? nullptr : networks.first->rewarded.back().get(); }
  void win() {
    body().on_trigger_enter(trigger_contact(level_object("Finish")));
    // Waits for the payment, so a balance read after win() already holds the level's own coins. A
    // failed ASSERT here leaves this helper but not the calling test.
    ASSERT_TRUE(run_until([this] { return gm().coins_paid(); }, 10.0f));
  }
  void lose() {
    body().on_trigger_enter(trigger_contact(level_object("Fail")));
    ASSERT_TRUE(run_until([this] { return shown(gm()._level_fail_panel); }, 10.0f));
  }
  void go_to_menu() {
    engine_->load_scene(kMenuScene);
    // The requested load takes effect in a frame, so the active scene is checked after one has
    // run.
    frame();
    ASSERT_EQ(active_scene(), "MainMenu");
  }
};

TEST_F(RewardedTest, TheFirstRequestLoadsAnAdvertAndShowsItTwoSecondsLaterWithThePanelMeanwhile) {
  start();
  engine::SceneObject& panel = *gm().RewadPanel;
  // Switched on beforehand to prove that a new request hides a notice left from an earlier
  // failure.
  panel.child(1).set_active(true);
  engine::LogCapture log;
  ads().ShowRewardedVideo(0);
  EXPECT_TRUE(_ads_manager::isInit);
  ASSERT_NE(latest(), nullptr);
  EXPECT_EQ(latest()->loads, 1);
  EXPECT_TRUE(log.contains("Requesting Rewarded ad."));
  EXPECT_TRUE(panel.active_self());
  EXPECT_FALSE(panel.child(1).active_self());
  latest()->report_loaded();
  // The advert is already loaded, yet it must wait: no show at 1.9 s, one show at 2.1 s. The
  // waiting panel closes with it.
  simulate(1.9f);
  EXPECT_EQ(latest()->shows, 0);
  simulate(0.2f);
  EXPECT_EQ(latest()->shows, 1);
  EXPECT_FALSE(panel.active_self());
  EXPECT_TRUE(networks.second->shows.empty());

  // A second call: the shown advert reports itself not loaded, so a new one is requested.
  ads().ShowRewardedVideo(0);
  EXPECT_EQ(networks.first->rewarded.size(), 2u);
}

TEST_F(RewardedTest, NothingLoadedInTwoSecondsFallsBackToTheSecondNetworkWhoseCompletedViewGrants) {
  start();
  // Losing first makes the reward a skip of this level.
  lose();
  const int level = SaveData::_current_level_selected;
  ads()._showAdReward = true;
  ads().ShowRewardedVideo(0);
  simulate(2.1f);
  EXPECT_EQ(latest()->shows, 0);
  EXPECT_EQ(networks.second->shows, std::vector<std::string>{kRewardedPlacement});
  EXPECT_FALSE(ads()._showAdReward);
  networks.second->loads.clear();
  ads().OnKavriAdsShowComplete(kRewardedPlacement, KavriShowCompletionState::Completed);
  EXPECT_EQ(networks.second->loads, std::vector<std::string>{kRewardedPlacement});
  // Brackets the half second: at 0.4 s nothing is stored, at 0.6 s the level counts as finished,
  // and by 0.7 s the next one is selected.
  simulate(0.4f);
  EXPECT_EQ(SaveData::level(), 0);
  simulate(0.2f);
  EXPECT_EQ(SaveData::level(), level);  // skipped
  simulate(0.1f);
  EXPECT_EQ(SaveData::_current_level_selected, level + 1);
}

TEST_F(RewardedTest, InPlayTheKindIsIgnoredAWonLevelDoublesItsCoinsAndALostOneIsSkipped) {
  struct Case {
    int kind;
    bool won;
  };
  for (const Case c : {Case{0, true}, Case{1, true}, Case{0, false}, Case{1, false}}) {
    SCOPED_TRACE(std::string(c.won ? "won" : "lost") + ", kind " + std::to_string(c.kind));
    networks.first->rewarded.clear();
    start(12);
    SaveData::level(11);
    SaveData::Coins(200);
    if (c.won) win(); else lose();
    const int coins = SaveData::Coins();
    ads().ShowRewardedVideo(c.kind);
    latest()->report_loaded();
    simulate(2.1f);
    latest()->report_earned(7.0);  // the network's amount changes nothing
    simulate(0.6f);
    if (c.won) {
      // Level 12 pays 300 coins at 25 per level. The balance goes from 200 to 500 in win() and to
      // 800 with the reward, while the label shows the level's doubled pay of 600, not the
      // balance.
      EXPECT_EQ(SaveData::Coins(), coins + 300);
      EXPECT_EQ(gm().coinText->text, "600");
    } else {
      // A skip pays nothing: the stored level goes from 11 to 12 and the selection moves on to 13.
      EXPECT_EQ(SaveData::Coins(), coins);
      EXPECT_EQ(SaveData::level(), 12);
      EXPECT_EQ(SaveData::_current_level_selected, 13);
    }
  }
}

TEST_F(RewardedTest, InTheMenuKindZeroPays250PerEarnedAdvertAndKindOneClaimsTheCalendarInstead) {
  start();
  go_to_menu();
  struct Case {
    int kind;
    int coins;
  };
  for (const Case c : {Case{0, 250}, Case{1, 0}}) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    engine::LogCapture log;
    const int before = SaveData::Coins();
    ads().ShowRewardedVideo(c.kind);
    EXPECT_TRUE(MainMenu::instance->RewadPanel->active_self());
    latest()->report_loaded();
    simulate(2.1f);
    EXPECT_FALSE(MainMenu::instance->RewadPanel->active_self());
    latest()->report_earned();
    simulate(0.6f);
    EXPECT_EQ(SaveData::Coins(), before + c.coins);
    EXPECT_EQ(log.contains("No daily rewards calendar"), c.kind == 1);
  }
  // The coins are in the store, not only in memory.
  auto reopened = engine::KeyValueStore::open(data_dir() / "prefs.sqlite3");
  // The fallback of 0 would differ from the balance just paid, so a missing key cannot pass for a
  // stored one.
  EXPECT_EQ(reopened->get_int("coins", 0), SaveData::Coins());
}

TEST_F(RewardedTest, TheRewardIsWhatWasAskedForWhereverThePlayerIsWhenItIsGranted) {
  {
    SCOPED_TRACE("the skip of lost level 12, granted after going back to the menu");
    start(12);
    // With the stored level at 0, the 12 expected below can come only from the skip.
    SaveData::level(0);
    lose();
    const int coins = SaveData::Coins();
    ASSERT_TRUE(click("skip"));
    latest()->report_loaded();
    simulate(2.1f);
    latest()->report_earned();
    go_to_menu();  // before the half second is over
    simulate(0.6f);
    EXPECT_EQ(SaveData::level(), 12);  // the level is skipped: unlocked, nothing paid
    EXPECT_EQ(SaveData::Coins(), coins);
    EXPECT_EQ(active_scene(), "MainMenu");  // and the menu is left alone
  }
  {
    SCOPED_TRACE("the doubling of level 1, granted after NEXT");
    start(1);
    SaveData::level(0);
    SaveData::Coins(200);
    win();
    ASSERT_TRUE(click("adButton"));
    latest()->report_loaded();
    simulate(2.1f);
    latest()->report_earned();
    // Pressed while the reward is still pending, so it is granted when level 2 is already running
    // and must still count for level 1.
    ASSERT_TRUE(click("next"));
    simulate(1.0f);
    EXPECT_EQ(SaveData::Coins(), 200 + 25 + 25);  // doubled for level 1
    EXPECT_EQ(SaveData::level(), 1);             // level 2 is not skipped
    EXPECT_EQ(SaveData::_current_level_selected, 2);
    EXPECT_EQ(active_scene(), "GamePlay");
    // The new level's manager has won nothing, so the late reward must not mark its level as won.
    EXPECT_FALSE(gm().win_stored());
  }
}

TEST_F(RewardedTest, AnEarnedReportWithNothingAskedForPaysNothingAndOneRequestPaysOnce) {
  start(12);
  lose();
  const int coins = SaveData::Coins();
  // No request is pending, so the call has nothing to grant and the stored level stays at 0.
  ads().GetReward();
  EXPECT_EQ(SaveData::level(), 0);
  ads().ShowRewardedVideo(0);
  latest()->report_loaded();
  simulate(2.1f);
  latest()->report_earned();
  // The first report uses up the request. The level is skipped once, with the selection one past
  // level 12 and the coins unchanged.
  latest()->report_earned();  // a network that reports twice
  simulate(0.6f);
  EXPECT_EQ(SaveData::level(), 12);
  EXPECT_EQ(SaveData::_current_level_selected, 13);
  EXPECT_EQ(SaveData::Coins(), coins);
}

TEST_F(RewardedTest, EveryRewardedEventWritesItsLineAndThePanelHidesWhenTheAdvertOpens) {
  start();
  ads().ShowRewardedVideo(0);
  ScriptedRewarded& r = *latest();
  engine::LogCapture log;
  // The events are fired directly and in no realistic order, since each one is checked for its own
  // line and not as part of a flow.
  r.report_loaded();
  r.on_failed_to_load(services::AdError{"x"});
  r.on_opening();
  EXPECT_FALSE(gm().RewadPanel->active_self());
  r.on_failed_to_show(services::AdError{"busy"});
  r.report_closed();
  r.report_earned(2.5);
  r.on_impression();
  r.on_paid(services::AdValue{"USD", 7});
  for (const char* line : {"Reward ad loaded.", "Reward ad failed to load.", "Reward ad opening.",
                           "Reward ad failed to show with error: busy", "Reward ad closed.",
                           "User earned Reward ad reward: 2.5", "Reward ad recorded an impression.",
                           "Rewarded ad received a paid event. (currency: USD, value: 7"})
    EXPECT_TRUE(log.contains(line)) << line;
}

TEST_F(RewardedTest, TheRewardedInterstitialLoadsShowsAndForgetsItselfWithoutGranting) {
  start();
  engine::LogCapture log;
  ads().ShowRewardedInterstitialAd();
  EXPECT_TRUE(log.contains("Rewarded Interstitial ad is not ready yet."));
  ads().RequestAndLoadRewardedInterstitialAd();
  // A load ends with either an error or an advert. After the error a second load must be possible,
  // and its advert is then kept by the service.
  networks.first->rewarded_interstitial_done(nullptr, services::AdError{"no fill"});
  EXPECT_TRUE(log.contains("Rewarded Interstitial ad load failed with error: no fill"));
  ads().RequestAndLoadRewardedInterstitialAd();
  auto ad = std::make_shared<testing_support::ScriptedRewardedInterstitial>();
  networks.first->rewarded_interstitial_done(ad, std::nullopt);
  EXPECT_EQ(ads().rewardedInterstitialAd, ad);
  const int coins = SaveData::Coins();
  ads().ShowRewardedInterstitialAd();
  ASSERT_EQ(ad->shows, 1);
  ad->earned(services::AdReward{"coins", 3});
  ad->on_dismissed();
  // Long enough for a pending reward to be paid, so equal coins show that the earned callback only
  // writes its line.
  simulate(1.0f);
  EXPECT_TRUE(log.contains("Rewarded Interstitial ad Rewarded : 3"));
  EXPECT_EQ(ads().rewardedInterstitialAd, nullptr);
  EXPECT_EQ(SaveData::Coins(), coins);
}

}  // namespace
}  // namespace game::testing
