// How the level code finds the advertising service, and the show-or-request step
// every place that wants an interstitial goes through.
#include "GamePlayFixture.h"

namespace game::testing {
namespace {

TEST_F(GamePlayTest, WithNoServiceInAnyLoadedSceneInstanceIsNoneAndPlayGoesOn) {
  start();
  EXPECT_EQ(_ads_manager::Instance(), nullptr);
  bool flag = false;
  EXPECT_FALSE(_ads_manager::show_or_request(&flag, true));
  EXPECT_FALSE(flag);
  EXPECT_EQ(_ads_manager::InterstitalRequested, 0);
  gm().MissionComplete(0.0f);
  ASSERT_TRUE(run_until([this] { return gm().coins_paid(); }, 5.0f));
}

TEST_F(GamePlayTest, InstanceRegistersTheServiceItFindsAndKeepsItAcrossSceneLoads) {
  with_ads = true;
  start();
  _ads_manager* service = _ads_manager::Instance();
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->object().scene()->build_index(), -1);  // among the objects kept across loads
  gm()._buttons("home");
  simulate(1.5f);
  ASSERT_EQ(active_scene(), "MainMenu");
  EXPECT_EQ(_ads_manager::Instance(), service);
  EXPECT_TRUE(service->alive());
}

TEST_F(GamePlayTest, TheShowOrRequestStepShowsWhatHasLoadedAndOtherwiseRequests) {
  struct Case {
    const char* what;
    bool loaded, second_ready, try_second;
    bool shown, flag;
    int first_shows, requested;
    bool second_ready_after;
  };
  const Case cases[] = {
      {"first network loaded", true, false, false, true, true, 1, 0, false},
      {"nothing loaded", false, false, false, false, false, 0, 4, false},
      {"second network ready, tried", false, true, true, true, true, 0, 3, false},
      {"second network ready, not tried", false, true, false, false, false, 0, 4, true},
      {"both ready: the first network wins", true, true, true, true, true, 1, 0, true},
  };
  with_ads = true;
  start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    interstitial->loaded = c.loaded;
    interstitial->shows = 0;
    ads()._showAd = c.second_ready;
    _ads_manager::InterstitalRequested = 3;
    bool flag = false;
    EXPECT_EQ(_ads_manager::show_or_request(&flag, c.try_second), c.shown);
    EXPECT_EQ(flag, c.flag);
    EXPECT_EQ(interstitial->shows, c.first_shows);
    EXPECT_EQ(_ads_manager::InterstitalRequested, c.requested);
    EXPECT_EQ(ads()._showAd, c.second_ready_after);
  }
}

TEST_F(GamePlayTest, AnInterstitialRequestActsOnlyWhenItMakesTheCountOne) {
  with_ads = true;
  start();
  ads().RequestInterstitial();
  ads().RequestInterstitial();
  EXPECT_EQ(_ads_manager::InterstitalRequested, 2);
  EXPECT_EQ(networks.first->interstitial_units.size(), 1u);
}

}  // namespace
}  // namespace game::testing
