// The advertising service over scripted networks: the single-instance rule, the
// once-per-run start of both networks, banners, the interstitial counter, what a
// closed interstitial continues, and the second network's results.
#include <thread>

#include "GamePlayFixture.h"

namespace game::testing {
namespace {

using services::KavriLoadError;
using services::KavriShowCompletionState;
using services::KavriShowError;
using Slot = _ads_manager::Slot;

// Drives the advertising service from both ends: through its own calls and the game's buttons and
// triggers, and by firing the scripted networks' callbacks by hand. Outcomes are read from the
// calls the networks recorded, the log, the panels, and shared statics such as
// InterstitalRequested and the SaveData advert flags. Those statics outlive a single case, so the
// table-driven tests write them before each report or show. Continuations and timers need game
// time, which is why simulate() stands between an event and the check of the panel it leads to.
constexpr const char* kInterstitialPlacement = "Android_Interstitial";
constexpr const char* kRewardedPlacement = "Android_Rewarded";

// Searches each root object and everything beneath it, so a nested copy counts too. The service
// kept across loads is included, which is why the restart test expects 1 and not 0.
int live_services(engine::Engine& e) {
  int n = 0;
  e.for_each_root([&](engine::SceneObject& root) {
    std::vector<_ads_manager*> found;
    root.get_components_in_children(found);
    n += static_cast<int>(found.size());
  });
  return n;
}

// ---------------------------------------------------------------- lifecycle

TEST_F(GamePlayTest, WithNoServiceInAnyLoadedSceneInstanceIsNoneAndPlayGoesOn) {
  start();
  EXPECT_EQ(_ads_manager::Instance(), nullptr);
  // Starts false so that a write would show: without a service the call has to report failure,
  // leave the flag alone and count no request, even with the second network allowed.
  bool flag = false;
  EXPECT_FALSE(_ads_manager::show_or_request(&flag, true));
  EXPECT_FALSE(flag);
  EXPECT_EQ(_ads_manager::InterstitalRequested, 0);
  // The win must not wait for an advert that nobody can show, so the coins have to be paid within
  // five seconds.
  gm().MissionComplete(0.0f);
  ASSERT_TRUE(run_until([this] { return gm().coins_paid(); }, 5.0f));
}

TEST_F(GamePlayTest, OneServiceSurvivesEveryLoadAndStartsTheNetworksOnceWhileLaterCopiesGo) {
  with_ads = true;
  start();
  _ads_manager* service = _ads_manager::Instance();
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->object().scene()->build_index(), -1);  // among the objects kept across loads
  // The lookup gives the latest banner made for a unit, so this pointer is kept now; after the
  // restart the same unit id leads to a different banner.
  ScriptedBanner* gameplay_banner = networks.first->banner(service->_smart_banner);
  ASSERT_NE(gameplay_banner, nullptr);

  gm()._buttons("restart");  // the gameplay scene again, with its own copy of the service
  // The restart and the removal of the second copy need frames to take effect, so the services are
  // counted after two of them.
  frame();
  frame();
  EXPECT_EQ(_ads_manager::Instance(), service);
  EXPECT_EQ(live_services(*engine_), 1);
  gm()._buttons("home");
  simulate(1.5f);
  ASSERT_EQ(active_scene(), "MainMenu");
  EXPECT_EQ(_ads_manager::Instance(), service);
  // Two further scene loads have happened since the start, the restart and the menu, and each
  // network must still have been initialized a single time.
  EXPECT_EQ(networks.first->initialize_calls, 1);
  EXPECT_EQ(networks.second->initialize_calls, 1);
  // The first level's gameplay banner was replaced by the second level's, never by the copy.
  EXPECT_TRUE(gameplay_banner->destroyed);
  EXPECT_FALSE(networks.first->banner(service->_smart_banner)->destroyed);
}

TEST_F(GamePlayTest, StartUpSwitchesOnTheAppPauseAndStartsTheSecondNetworkWithItsGameIdOutOfTestMode) {
  with_ads = true;
  start();
  EXPECT_TRUE(networks.first->ios_app_pause);
  // Equality alone would also hold if both ids were empty, so the next check makes sure that an id
  // was really read from the settings.
  EXPECT_EQ(networks.second->game_id, ads()._kavri_id);
  EXPECT_FALSE(networks.second->game_id.empty());  // from assets/settings/ads.json
  EXPECT_FALSE(networks.second->test_mode);
}

TEST_F(GamePlayTest, ASecondNetworkAlreadyStartedIsNotStartedAgainAndLoadsNothing) {
  // Must be set before start(), because the service looks at this state while it starts up.
  networks.second->initialized = true;
  with_ads = true;
  start();
  // One second is well past the quarter second after which placements load, so an empty list means
  // that no load was scheduled, not that it is still to come.
  simulate(1.0f);
  EXPECT_EQ(networks.second->initialize_calls, 0);
  EXPECT_TRUE(networks.second->loads.empty());
}

TEST_F(GamePlayTest, TheFirstNetworksReportFromAnotherThreadActsOnTheMainThreadInTheNextFrame) {
  for (bool ready : {true, false}) {
    SCOPED_TRACE(ready ? "started cleanly" : "failed to start");
    // Resets the run's state so that start-up happens again in the second pass, and drops the
    // recorded banners so that one found below belongs to this pass.
    RunState::reset();
    networks.first->banners.clear();
    with_ads = true;
    start();
    ads().HideSmallBanner();
    const int requests_before = _ads_manager::InterstitalRequested;
    engine::LogCapture log;
    std::thread network([this, ready] { networks.first->init_done(services::AdInitStatus{ready}); });
    // Joining first keeps the checks free of a race: the callback has returned and written its
    // line, but its work is still queued for run_pending(). A failed start must lead to the same
    // banner and request as a clean one.
    network.join();
    EXPECT_TRUE(log.contains("Initialization complete."));
    EXPECT_EQ(networks.first->banner(ads()._small_banner), nullptr);  // nothing touched off the main thread
    networks.first->main_thread.run_pending();
    ScriptedBanner* small = networks.first->banner(ads()._small_banner);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->anchor, BannerPosition::Top);
    EXPECT_EQ(small->loads, 1);
    EXPECT_EQ(_ads_manager::InterstitalRequested, requests_before + 1);
  }
}

TEST_F(GamePlayTest, TheSecondNetworksPlacementsLoadAQuarterSecondOfGameTimeAfterItStarted) {
  with_ads = true;
  start();
  engine::LogCapture log;
  ads().OnInitializationComplete();
  EXPECT_TRUE(log.contains("Kavri Ads initialization complete."));
  // The two steps bracket the delay of 0.25 s: at 0.2 s nothing may have been loaded, at 0.3 s
  // both placements must have been, the interstitial first.
  simulate(0.2f);
  EXPECT_TRUE(networks.second->loads.empty());
  simulate(0.1f);
  EXPECT_EQ(networks.second->loads, (std::vector<std::string>{kInterstitialPlacement, kRewardedPlacement}));

  ads().OnInitializationFailed(services::KavriInitializationError::InternalError, "no network");
  EXPECT_TRUE(log.contains("Kavri Ads initialization failed: INTERNAL_ERROR - no network"));
}

// ---------------------------------------------------------------- banners

TEST_F(GamePlayTest, EachShowRequestReplacesTheSlotsBannerAndAHideOnlyTakesItOffScreen) {
  with_ads = true;
  start();
  const std::string unit = ads()._small_banner2;
  ads().HideSmallBanner2();  // never shown: nothing happens
  EXPECT_EQ(networks.first->banner(unit), nullptr);

  ads().SmallBannerShow2(BannerPosition::TopLeft);
  ScriptedBanner* first = networks.first->banner(unit);
  // The unit is the same but the banner object must be new. The replaced one can still be read
  // through the old pointer, which shows that it was loaded once and then destroyed.
  ads().SmallBannerShow2(BannerPosition::BottomLeft);
  ScriptedBanner* second = networks.first->banner(unit);
  ASSERT_NE(first, second);
  EXPECT_TRUE(first->destroyed);
  EXPECT_EQ(first->loads, 1);
  EXPECT_EQ(second->anchor, BannerPosition::BottomLeft);
  EXPECT_EQ(ads().banner(Slot::SmallBanner2), BannerPosition::BottomLeft);

  // Hiding empties the slot as banner() reports it but keeps the network's object. That object is
  // destroyed when the next show request replaces it, as the Bottom request below proves.
  ads().HideSmallBanner2();
  EXPECT_TRUE(second->hidden);
  EXPECT_FALSE(second->destroyed);
  EXPECT_EQ(ads().banner(Slot::SmallBanner2), std::nullopt);
  ads().SmallBannerShow2(BannerPosition::Bottom);
  EXPECT_TRUE(second->destroyed);
  EXPECT_EQ(networks.first->banner(unit)->loads, 1);

  // The large banner has its own unit and size, so showing it must leave the small slot's banner
  // with the standard size.
  ads().LargeBannerShow();
  ScriptedBanner* large = networks.first->banner(ads()._large_banner);
  EXPECT_EQ(large->anchor, BannerPosition::BottomRight);
  EXPECT_EQ(large->size, services::AdSize::medium_rectangle());
  EXPECT_EQ(networks.first->banner(unit)->size, services::AdSize::banner());
}

TEST_F(GamePlayTest, BannerEventsWriteTheirLinesAndRaiseTheirNotifications) {
  with_ads = true;
  start();
  // A scene-wired listener: the level manager's rating prompt opens on every notification.
  int raised = 0;
  ads().SmallBannerShow(BannerPosition::Top);
  ScriptedBanner* b = networks.first->banner(ads()._small_banner);
  // Binding goes by method name and returns whether the name was found, so a misspelt listener in
  // a scene can be detected.
  ASSERT_TRUE(ads().OnAdLoadedEvent.bind(gm(), "rateUs"));
  EXPECT_FALSE(ads().OnAdLoadedEvent.bind(gm(), "NoSuchMethod"));
  engine::LogCapture log;
  b->on_loaded();
  // Adds 1 when the prompt is open. It is read straight after on_loaded(), so none of the later
  // events can be what opened it.
  raised += shown(gm().rateUsPanel);
  b->on_failed_to_load(services::AdError{"No fill."});
  b->on_opening();
  b->on_closed();
  b->on_paid(services::AdValue{"EUR", 42});
  EXPECT_EQ(raised, 1);
  // Each entry is searched for as a part of the log. The paid line is left open after its value,
  // so whatever follows the number is not checked.
  for (const char* line : {"Banner ad loaded.", "Banner ad failed to load with error: No fill.", "Banner ad opening.",
                           "Banner ad closed.", "Banner ad received a paid event. (currency: EUR, value: 42"})
    EXPECT_TRUE(log.contains(line)) << line;
}

// ---------------------------------------------------------------- interstitials

TEST_F(GamePlayTest, TheShowOrRequestStepShowsWhatHasLoadedAndOtherwiseRequests) {
  // The first three flags are the input: what each network has ready, and whether the caller lets
  // the second one be tried. The others are the expected return value, caller's flag, show count,
  // request count and second network's readiness afterwards.
  struct Case {
    const char* what;
    bool loaded, second_ready, try_second;
    bool shown, flag;
    int first_shows, requested;
    bool second_ready_after;
  };
  // The request count starts at 3 in each case, which tells the outcomes apart: 0 means the first
  // network showed its advert, 4 that one more request was counted, and 3 that the second network
  // showed and the count was left alone.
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
    // The scripted advert and the service are shared by all cases, so whatever the previous case
    // used up or left ready has to be set again.
    interstitial->loaded = c.loaded;
    interstitial->shows = 0;
    ads()._showAd = c.second_ready;
    _ads_manager::InterstitalRequested = 3;
    bool flag = false;
    EXPECT_EQ(_ads_manager::show_or_request(&flag, c.try_second), c.shown);
    EXPECT_EQ(flag, c.flag);
    EXPECT_EQ(interstitial->shows, c.first_shows);
    EXPECT_EQ(_ads_manager::InterstitalRequested, c.requested);
    // Showing through the second network uses up its readiness. When the first network wins, or
    // the second may not be tried, the readiness stays for a later call.
    EXPECT_EQ(ads()._showAd, c.second_ready_after);
  }
}

TEST_F(GamePlayTest, OnlyTheRequestThatMakesTheCountOneAsksTheNetworkAndAClosedAdvertAsksOnceMore) {
  with_ads = true;
  start();
  ads().RequestInterstitial();
  // The count goes from 0 to 1 and asks the network, then from 1 to 2 and does not, which leaves
  // one unit in the list.
  ads().RequestInterstitial();
  EXPECT_EQ(_ads_manager::InterstitalRequested, 2);
  ASSERT_EQ(networks.first->interstitial_units.size(), 1u);
  EXPECT_EQ(networks.first->interstitial_units[0], ads()._interstitial_id);

  interstitial->report_loaded();
  // Earlier requests may already have destroyed adverts, so the check below compares against this
  // number instead of a fixed one.
  const int destroys = interstitial->destroys;
  // A caller that needs no flag passes null. The show sets the count back to 0, so the request
  // made on closing brings it to 1 and reaches the network again.
  EXPECT_TRUE(_ads_manager::show_or_request(nullptr));
  EXPECT_EQ(_ads_manager::InterstitalRequested, 0);
  interstitial->report_closed();
  EXPECT_EQ(_ads_manager::InterstitalRequested, 1);
  EXPECT_EQ(networks.first->interstitial_units.size(), 2u);
  EXPECT_EQ(interstitial->destroys, destroys + 1);  // the shown one goes before the next is made
}

TEST_F(GamePlayTest, AClosedInterstitialContinuesTheFirstRaisedFlowOnly) {
  // The flags raised before the report, then what must be seen after it, then the flags still
  // raised. The order is pause, lost, won: with pause and won both raised, time stops, the pause
  // flag is cleared and the won flag stays up.
  struct Case {
    const char* what;
    bool pause, fail, complete;
    bool stopped, lost_panel, won_panel;
    bool pause_left, fail_left, complete_left;
  };
  const Case cases[] = {
      {"pause before won", true, false, true, true, false, false, false, false, true},
      {"lost before won", false, true, true, false, true, false, false, false, true},
      {"won", false, false, true, false, false, true, false, false, false},
      {"no flow: only the next request", false, false, false, false, false, false, false, false, false},
  };
  with_ads = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    // A count left over from the previous case would make the next request a mere increment. From
    // 0 it becomes 1 and asks the network for an advert.
    _ads_manager::InterstitalRequested = 0;
    ads().RequestInterstitial();
    if (c.pause) {
      gm()._buttons("Pause");
      interstitial->loaded = true;
      simulate(0.1f);  // GamePauseAd shows the advert; time runs on under it
      // Time still runs here, so the stop found after the report must come from the closed advert
      // and not from the button.
      ASSERT_EQ(time_scale(), 1.0f);
    }
    // Written after the pause button has done its work and right before the report, so that
    // exactly this case's combination is in force.
    SaveData::is_pause_ad = c.pause;
    SaveData::is_fail_ad = c.fail;
    SaveData::is_complete_ad = c.complete;
    // Back to 0 so that the 1 expected below is the single request made by the closed report.
    _ads_manager::InterstitalRequested = 0;
    engine::LogCapture log;
    interstitial->report_closed();
    EXPECT_TRUE(log.contains("Interstitial ad closed."));
    EXPECT_EQ(_ads_manager::InterstitalRequested, 1);
    simulate(0.2f);
    EXPECT_EQ(time_scale() == 0.0f, c.stopped);
    EXPECT_EQ(shown(gm()._level_fail_panel), c.lost_panel);
    EXPECT_EQ(shown(gm()._level_complete_panel), c.won_panel);
    EXPECT_EQ(SaveData::is_pause_ad, c.pause_left);
    EXPECT_EQ(SaveData::is_fail_ad, c.fail_left);
    EXPECT_EQ(SaveData::is_complete_ad, c.complete_left);
  }
}

TEST_F(GamePlayTest, AFailedShowContinuesTheFlowAsIfTheAdvertHadClosed) {
  with_ads = true;
  start();
  ads().RequestInterstitial();
  // No level was lost here: the raised flag alone has to be enough to open the lost panel when the
  // show fails.
  SaveData::is_fail_ad = true;
  engine::LogCapture log;
  interstitial->on_failed_to_show(services::AdError{"gone"});
  simulate(0.1f);
  EXPECT_TRUE(log.contains("Interstitial ad failed to show."));
  EXPECT_TRUE(shown(gm()._level_fail_panel));
}

TEST_F(GamePlayTest, WithNoServiceLeftAClosedAdvertClearsItsFlagAndDoesNothingElse) {
  with_ads = true;
  start();
  // The advert is requested during play but closes in the menu, after the gameplay scene and its
  // panels have gone. The flag must be cleared all the same, or it would still be raised for a
  // later advert.
  ads().RequestInterstitial();
  gm()._buttons("home");
  simulate(1.5f);
  ASSERT_EQ(active_scene(), "MainMenu");
  SaveData::is_complete_ad = true;
  interstitial->report_closed();
  simulate(0.1f);
  EXPECT_FALSE(SaveData::is_complete_ad);
}

// ---------------------------------------------------------------- the second network's results

TEST_F(GamePlayTest, TheWonLevelFallsBackToTheSecondNetworkAndEveryEndOfItLeadsToTheWonPanel) {
  // Each case ends the second network's advert differently. All three must open the won panel, but
  // a new load is expected after a completed or skipped view and not after a failed show.
  struct Case {
    const char* what;
    std::function<void(_ads_manager&)> report;
    bool reloaded;
  };
  const Case cases[] = {
      {"completed", [](_ads_manager& a) { a.OnKavriAdsShowComplete(kInterstitialPlacement, KavriShowCompletionState::Completed); }, true},
      {"skipped", [](_ads_manager& a) { a.OnKavriAdsShowComplete(kInterstitialPlacement, KavriShowCompletionState::Skipped); }, true},
      {"failed to show", [](_ads_manager& a) { a.OnKavriAdsShowFailure(kInterstitialPlacement, KavriShowError::NotReady, "x"); }, false},
  };
  with_ads = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(11);
    // The scripted network keeps its lists from case to case, so they are emptied before exact
    // contents are compared.
    networks.second->shows.clear();
    networks.second->loads.clear();
    // Marks the second network's advert as ready while the first has reported none, which sends
    // the win down the fallback path.
    ads().OnKavriAdsAdLoaded(kInterstitialPlacement);
    ASSERT_TRUE(ads()._showAd);
    body().on_trigger_enter(trigger_contact(level_object("Finish")));
    simulate(2.1f);
    EXPECT_EQ(networks.second->shows, std::vector<std::string>{kInterstitialPlacement});
    EXPECT_FALSE(ads()._showAd);
    // The win is still waiting at this point: the flag is up and the panel shut until the report
    // arrives.
    EXPECT_TRUE(SaveData::is_complete_ad);
    EXPECT_FALSE(shown(gm()._level_complete_panel));
    c.report(ads());
    simulate(0.1f);
    EXPECT_TRUE(shown(gm()._level_complete_panel));
    EXPECT_EQ(networks.second->loads.size(), c.reloaded ? 1u : 0u);
  }
}

TEST_F(GamePlayTest, AWonOrLostLevelWhoseAdvertNeverReportsGoesOnAfterTheTimeOut) {
  struct Case {
    const char* what;
    const char* finish;
    // A pointer to member lets the same loop body check either panel on the current level manager,
    // which is a new one after each start().
    engine::Ref<engine::SceneObject> GameManager::*panel;
  };
  const Case cases[] = {
      {"won, first network", "Finish", &GameManager::_level_complete_panel},
      {"lost, first network", "Fail", &GameManager::_level_fail_panel},
  };
  with_ads = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(11);
    interstitial->report_loaded();
    body().on_trigger_enter(trigger_contact(level_object(c.finish)));
    simulate(2.1f);
    EXPECT_EQ(interstitial->shows, 1);
    engine::LogCapture log;
    // The network never says the advert closed: the car must not stay frozen with no button.
    simulate(static_cast<float>(_ads_manager::kAdvertTimeoutSeconds) - 1.0f);
    // With the 40 s named in the log line, 39 s have passed in the last step and the panel must
    // still be shut. The next 1.5 s make 40.5 and cross the limit.
    EXPECT_FALSE(shown(gm().*c.panel));
    simulate(1.5f);
    EXPECT_TRUE(shown(gm().*c.panel));
    EXPECT_TRUE(log.contains("No closed report from the advert after 40 s"));
    interstitial->report_closed();  // a late report changes nothing more
    simulate(0.5f);
    EXPECT_TRUE(shown(gm().*c.panel));
    // Reset because the next case again expects exactly one show.
    interstitial->shows = 0;
  }
}

TEST_F(GamePlayTest, WhenNoVideoCanBeShownInPlayThePlayerIsToldSo) {
  with_ads = true;
  start(12);
  // Opened directly, without losing the level, just to bring its skip button on screen.
  gm()._level_fail_panel->set_active(true);
  ASSERT_TRUE(click("skip"));  // nothing has loaded: the second network is asked after two seconds
  simulate(2.1f);
  EXPECT_EQ(networks.second->shows, std::vector<std::string>{kRewardedPlacement});
  ads().OnKavriAdsShowFailure(kRewardedPlacement, KavriShowError::NotReady, "not loaded");
  frame();
  EXPECT_TRUE(gm().RewadPanel->active_in_hierarchy());
  // Checked through the hierarchy, so the notice counts as visible only if the panel around it is
  // active as well.
  EXPECT_TRUE(gm().RewadPanel->child(1).active_in_hierarchy());
  simulate(2.1f);  // then the lost panel's buttons are free again
  EXPECT_FALSE(gm().RewadPanel->active_self());
  EXPECT_TRUE(shown(gm()._level_fail_panel));
}

TEST_F(GamePlayTest, AFailedLoadOfTheSecondInterstitialContinuesARaisedFlow) {
  with_ads = true;
  start();
  // Raised by hand, so that the failed load has something to take back; the raised flow must then
  // go on without an advert.
  ads()._showAd = true;
  SaveData::is_fail_ad = true;
  engine::LogCapture log;
  ads().OnKavriAdsFailedToLoad(kInterstitialPlacement, KavriLoadError::NoFill, "none");
  simulate(0.1f);
  EXPECT_TRUE(log.contains("FailedNO_FILL"));
  EXPECT_FALSE(ads()._showAd);
  EXPECT_TRUE(shown(gm()._level_fail_panel));
}

TEST_F(GamePlayTest, TheRewardedPlacementsFailuresShowTheNoticeAndASkippedViewGrantsNothing) {
  with_ads = true;
  start();
  gm().RewadPanel->set_active(true);
  engine::SceneObject& notice = gm().RewadPanel->child(1);
  // Two lambdas have two different types, so both are wrapped in std::function to share one list.
  for (auto report : {std::function<void()>([this] { ads().OnKavriAdsFailedToLoad(kRewardedPlacement, KavriLoadError::Timeout, ""); }),
                      std::function<void()>([this] { ads().OnKavriAdsShowFailure(kRewardedPlacement, KavriShowError::NotInitialized, ""); })}) {
    // The notice is hidden and the readiness raised before each report, so each kind of failure
    // has to change both by itself.
    notice.set_active(false);
    ads()._showAdReward = true;
    report();
    EXPECT_FALSE(ads()._showAdReward);
    EXPECT_TRUE(notice.active_self());
  }
  networks.second->loads.clear();
  const int level = SaveData::_current_level_selected;
  ads().OnKavriAdsShowComplete(kRewardedPlacement, KavriShowCompletionState::Skipped);
  // Longer than the half second a granted reward takes, so an unchanged level means that nothing
  // was granted. Unlike a skipped interstitial, a skipped rewarded view does not load the next
  // advert either.
  simulate(1.0f);
  EXPECT_FALSE(gm().RewadPanel->active_self());
  EXPECT_TRUE(networks.second->loads.empty());
  EXPECT_EQ(SaveData::_current_level_selected, level);
  EXPECT_FALSE(gm().leaving());
}

}  // namespace
}  // namespace game::testing
