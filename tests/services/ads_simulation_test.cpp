// The simulated advertising networks on a headless engine: loads that fill or fail by
// the profile, full-screen adverts that hold the game still and give it back, the
// second network's placements, and start-up reported from another thread.
#include <thread>

#include <gtest/gtest.h>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/ui/UiRouter.h"
#include "services/ads/AdNetworks.h"
#include "services/ads/AdOverlay.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "services/ads/SimulatedAds.h"
#include "services/ads/SimulatedKavriAds.h"

namespace {

using services::AdsProfile;

// The step handed to the engine for each simulated frame, so a run of 0.1 seconds is about six
// frames.
constexpr float kFrame = 1.0f / 60.0f;

// Records the application's focus and pause events, and whether it saw the back key.
class AppWatcher : public engine::Component {
 public:
  // Both kinds of event share one list, so a test can check their order against each other.
  std::vector<std::string> events;
  int back_keys = 0;
  void on_app_focus(bool f) override { events.push_back(f ? "focus" : "blur"); }
  void on_app_pause(bool p) override { events.push_back(p ? "pause" : "resume"); }
  // Adds one for each update in which the game sees Escape go down; a key that the advert keeps
  // must leave this at zero.
  void on_update() override { back_keys += engine().input().key_down(engine::Key::Escape); }
};

class AdSimulationTest : public ::testing::Test {
 protected:
  // Loads the scene first, so the watcher exists before any advert can send it an event, and then
  // adds and installs the networks. Call it before using ads_, watcher() or AdNetworks. With
  // automatic_viewer false, an advert waits to be closed by the test.
  void start(AdsProfile profile, bool automatic_viewer = true) {
    engine_.set_build_order({{"Test", [this](engine::Engine& e) {
                               watcher_ = e.create_object("Watcher").add_component<AppWatcher>().ref<AppWatcher>();
                             }}});
    engine_.load_scene_now(0);
    ads_ = &engine_.add_system(std::make_unique<services::SimulatedAds>(engine_, std::move(profile), 3, automatic_viewer));
    ads_->install();
  }
  void run(float seconds) { engine_.simulate(seconds, kFrame); }
  AppWatcher& watcher() { return *watcher_.get(); }

  engine::Engine engine_;
  services::SimulatedAds* ads_ = nullptr;
  engine::Ref<AppWatcher> watcher_;
};

TEST_F(AdSimulationTest, AnInterstitialLoadsAfterASecondAndHoldsTheGameStillWhileItShows) {
  start(AdsProfile::demo());
  auto ad = services::AdNetworks::first()->create_interstitial("unit");
  std::vector<std::string> seen;
  ad->on_loaded = [&] { seen.push_back("loaded"); };
  ad->on_opening = [&] { seen.push_back("opening"); };
  ad->on_closed = [&] { seen.push_back("closed"); };
  ad->load({});
  // The demo load takes one second: at 0.9 it is still pending, and the further 0.2 brings the
  // total to 1.1, past the mark.
  run(0.9f);
  EXPECT_FALSE(ad->is_loaded());
  run(0.2f);
  ASSERT_TRUE(ad->is_loaded());

  // Sound is switched on first, so the later checks show that the advert paused it and then gave
  // it back.
  engine_.set_audio_paused(false);
  const double game_time = engine_.time().time();
  ad->show();
  EXPECT_FALSE(ad->is_loaded());
  EXPECT_TRUE(ads_->overlay().showing());
  EXPECT_EQ(engine_.time().time_scale(), 0.0f);
  EXPECT_TRUE(engine_.audio_paused());
  // Focus is lost before the pause; on the way back the order is mirrored, with resume before
  // focus.
  EXPECT_EQ(watcher().events, (std::vector<std::string>{"blur", "pause"}));
  // The advert lasts 3 seconds: 2.9 leaves it up, and 0.2 more takes it to 3.1 and closes it.
  run(2.9f);
  EXPECT_TRUE(ads_->overlay().showing());
  // Frames kept running for 2.9 seconds, but with a time scale of zero the game clock did not
  // move.
  EXPECT_NEAR(engine_.time().time(), game_time, 1e-6);
  run(0.2f);
  EXPECT_FALSE(ads_->overlay().showing());
  EXPECT_EQ(engine_.time().time_scale(), 1.0f);
  EXPECT_FALSE(engine_.audio_paused());
  EXPECT_EQ(watcher().events, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
  EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "opening", "closed"}));

  ad->show();  // shown once already: refused
  std::string refusal;
  // The handler is set after the refused call above, so the next show() is made to observe a
  // refusal. Its message is read after a short run.
  ad->on_failed_to_show = [&](const services::AdError& e) { refusal = e.message; };
  ad->show();
  run(0.1f);
  EXPECT_FALSE(refusal.empty());
}

TEST_F(AdSimulationTest, ARewardedAdvertEarnsAfterItsCountdownUnlessTheViewerSkipsIt) {
  // A skip share of 0.0 means the viewer watches to the end and 1.0 means they always skip, so
  // neither pass depends on chance. Each pass builds its own engine and networks instead of using
  // the fixture's start().
  for (double skipped : {0.0, 1.0}) {
    SCOPED_TRACE(skipped ? "skipped" : "watched");
    AdsProfile p = AdsProfile::demo();
    p.first.rewarded.skipped = skipped;
    engine::Engine e;
    auto& ads = e.add_system(std::make_unique<services::SimulatedAds>(e, p, 5, true));
    ads.install();
    auto ad = services::AdNetworks::first()->create_rewarded("unit");
    std::vector<std::string> seen;
    ad->on_earned = [&](const services::AdReward&) { seen.push_back("earned"); };
    ad->on_closed = [&] { seen.push_back("closed"); };
    ad->load({});
    // 1.1 seconds covers the one-second load, and the 5.2 after show() covers the five-second
    // countdown.
    e.simulate(1.1f, kFrame);
    ad->show();
    e.simulate(5.2f, kFrame);
    // A watched advert must report the reward before it reports closing; a skipped one reports
    // closing alone.
    const std::vector<std::string> expected =
        skipped ? std::vector<std::string>{"closed"} : std::vector<std::string>{"earned", "closed"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(e.time().time_scale(), 1.0f);
  }
}

TEST_F(AdSimulationTest, WithNobodyToFillLoadsFailAndNothingEverShows) {
  start(AdsProfile::none());
  auto banner = services::AdNetworks::first()->create_banner("unit", services::AdSize::banner(), services::AdAnchor::Top);
  std::string error;
  banner->on_failed_to_load = [&](const services::AdError& e) { error = e.message; };
  banner->load({});
  // The failure arrives through the callback after some simulated time, not from load() itself, so
  // the test has to run before it reads the error.
  run(1.5f);
  EXPECT_EQ(error, "NO_FILL");
  EXPECT_EQ(ads_->overlay().banner_count(), 0);
}

TEST_F(AdSimulationTest, ABannerIsDrawnOnceLoadedAndGoesWhenHiddenOrDestroyed) {
  start(AdsProfile::demo());
  auto banner = services::AdNetworks::first()->create_banner("unit", services::AdSize::medium_rectangle(),
                                                              services::AdAnchor::BottomRight);
  banner->load({});
  // Asking for a load draws nothing yet; the banner appears once the load has completed, about a
  // second later.
  EXPECT_EQ(ads_->overlay().banner_count(), 0);
  run(1.1f);
  EXPECT_EQ(ads_->overlay().banner_count(), 1);
  ASSERT_NE(engine_.find("TestAdBanner"), nullptr);
  banner->hide();
  EXPECT_EQ(ads_->overlay().banner_count(), 0);
  banner->load({});  // a hidden banner stays hidden when a later load completes
  run(1.1f);
  EXPECT_EQ(ads_->overlay().banner_count(), 0);
}

// One object listens to all three interfaces, so start-up, load and show events land in a single
// list whose order can be compared. Placement and result names are part of each entry.
struct KavriListener : services::KavriInitializationListener, services::KavriLoadListener, services::KavriShowListener {
  std::vector<std::string> events;
  void OnInitializationComplete() override { events.push_back("init"); }
  void OnInitializationFailed(services::KavriInitializationError, const std::string&) override {
    events.push_back("init failed");
  }
  void OnKavriAdsAdLoaded(const std::string& p) override { events.push_back("loaded " + p); }
  void OnKavriAdsFailedToLoad(const std::string& p, services::KavriLoadError e, const std::string&) override {
    events.push_back("load failed " + p + " " + std::string(services::kavri_name(e)));
  }
  void OnKavriAdsShowFailure(const std::string& p, services::KavriShowError e, const std::string&) override {
    events.push_back("show failed " + p + " " + std::string(services::kavri_name(e)));
  }
  void OnKavriAdsShowStart(const std::string& p) override { events.push_back("start " + p); }
  // Clicks are left out of the list, so one would not disturb the expected sequences.
  void OnKavriAdsShowClick(const std::string&) override {}
  void OnKavriAdsShowComplete(const std::string& p, services::KavriShowCompletionState s) override {
    events.push_back("complete " + p + " " + std::string(services::kavri_name(s)));
  }
};

TEST_F(AdSimulationTest, TheSecondNetworkRefusesBeforeItStartsAndThenLoadsAndShowsItsPlacements) {
  start(AdsProfile::demo());
  // The test holds the listener for its whole length; the network interface takes listeners as
  // weak pointers and does not keep them alive.
  auto listener = std::make_shared<KavriListener>();
  services::KavriAds& kavri = *services::AdNetworks::second();
  const std::string placement = services::SimulatedKavriAds::kRewardedPlacement;
  // Both requests are made before initialize(). The failures come back in the order of the calls,
  // each with the error kind of its own operation.
  kavri.show(placement, listener);
  kavri.load(placement, listener);
  run(0.1f);
  EXPECT_EQ(listener->events, (std::vector<std::string>{"show failed Android_Rewarded NOT_INITIALIZED",
                                                         "load failed Android_Rewarded INITIALIZE_FAILED"}));
  // Drops the two refusals, so the next comparison starts from the init event.
  listener->events.clear();
  kavri.initialize("id", false, listener);
  run(0.4f);
  ASSERT_TRUE(kavri.is_initialized());
  kavri.load(placement, listener);
  run(1.1f);
  kavri.show(placement, listener);
  // The rewarded placement shows for 5 seconds in the demo profile, so 5.2 lets it run out and
  // report COMPLETED.
  run(5.2f);
  EXPECT_EQ(listener->events, (std::vector<std::string>{"init", "loaded Android_Rewarded", "start Android_Rewarded",
                                                         "complete Android_Rewarded COMPLETED"}));
  kavri.show(placement, listener);  // shown: not loaded any more
  run(0.1f);
  EXPECT_EQ(listener->events.back(), "show failed Android_Rewarded NOT_READY");
}

TEST_F(AdSimulationTest, StartUpIsReportedFromTheNetworksOwnThreadWhenTheProfileSaysSo) {
  AdsProfile p = AdsProfile::demo();
  p.first.start.init_on_other_thread = true;
  start(p);
  // A default thread id stands for no thread. The first check below therefore proves that the
  // callback ran, and the second that it ran on a thread other than the test's.
  std::thread::id reported;
  services::AdNetworks::first()->initialize([&](const services::AdInitStatus&) { reported = std::this_thread::get_id(); });
  run(0.5f);
  EXPECT_NE(reported, std::thread::id());
  EXPECT_NE(reported, std::this_thread::get_id());
}

TEST_F(AdSimulationTest, APersonClosesTheAdvertWithItsControlOrTheBackKeyAndTheGameNeverSeesThatKey) {
  // No automatic viewer, so the advert stays up until the test closes it.
  start(AdsProfile::demo(), false);
  auto ad = services::AdNetworks::first()->create_interstitial("unit");
  ad->load({});
  run(1.1f);
  ad->show();
  // Escape is held for one frame and then released, while the advert has only just opened and has
  // no close control yet.
  engine_.input().set_key(engine::Key::Escape, true);
  engine_.frame(kFrame);  // too early: the advert keeps the key and stays
  engine_.input().set_key(engine::Key::Escape, false);
  run(1.0f);
  EXPECT_TRUE(ads_->overlay().showing());
  EXPECT_EQ(watcher().back_keys, 0);
  // About one second into a three-second advert the close control does not exist yet; it can be
  // clicked after the long run below.
  EXPECT_EQ(engine_.find("AdClose"), nullptr);
  run(10.0f);  // nobody closes it: it waits
  EXPECT_TRUE(ads_->overlay().showing());
  ASSERT_TRUE(engine::UiRouter::click_object(engine_, "AdClose"));
  // The click is followed by one frame before the test looks for its effect.
  engine_.frame(kFrame);
  EXPECT_FALSE(ads_->overlay().showing());
  EXPECT_EQ(engine_.time().time_scale(), 1.0f);
}

}  // namespace

namespace {

TEST_F(AdSimulationTest, WhatTheGameAsksForUnderAnAdvertWaitsUntilItCloses) {
  start(AdsProfile::demo());
  auto ad = services::AdNetworks::first()->create_interstitial("unit");
  ad->load({});
  run(1.1f);
  ad->show();
  // A scene that loads under the advert sets its own time scale and sound.
  engine_.time().set_time_scale(1.0f);
  engine_.set_audio_paused(false);
  // After one frame the overlay has put its hold back: time scale zero and sound paused, in spite
  // of what was just set.
  engine_.frame(kFrame);
  EXPECT_EQ(engine_.time().time_scale(), 0.0f);
  EXPECT_TRUE(engine_.audio_paused());
  run(3.1f);
  EXPECT_FALSE(ads_->overlay().showing());
  // The values the scene asked for under the advert take effect once it closes, 3.1 seconds
  // covering its three.
  EXPECT_EQ(engine_.time().time_scale(), 1.0f);
  EXPECT_FALSE(engine_.audio_paused());
}

}  // namespace
