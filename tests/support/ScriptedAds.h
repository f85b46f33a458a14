// Advertising networks as scripts, for tests: they record what the service asks of
// them and report nothing by themselves; a test fires each event when it wants to,
// in any order, from any thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/ads/AdNetwork.h"
#include "services/ads/AdNetworks.h"
#include "services/ads/KavriAds.h"

namespace testing_support {

// Keeps what the service asked for and draws nothing. The hidden and destroyed flags are raised by
// the calls and not lowered again, so a test can check them at any later point.
class ScriptedBanner : public services::BannerView {
 public:
  std::string unit;
  services::AdSize size;
  services::AdAnchor anchor = services::AdAnchor::Top;
  int loads = 0;
  bool hidden = false;
  bool destroyed = false;
  void load(const services::AdRequest&) override { ++loads; }
  void hide() override { hidden = true; }
  void destroy() override { destroyed = true; }
};

// load() only counts the request; the advert becomes ready when the test calls report_loaded() or
// sets the flag itself. That lets a test hold a load pending for as long as it likes.
class ScriptedInterstitial : public services::InterstitialAd {
 public:
  bool loaded = false;
  int loads = 0;
  int shows = 0;
  int destroys = 0;
  void load(const services::AdRequest&) override { ++loads; }
  bool is_loaded() const override { return loaded; }
  // Counts every request, even when nothing is loaded, so a show made too early is visible in the
  // counter. Clearing the flag makes each advert good for one showing, and no opening or closing
  // event is fired.
  void show() override {
    ++shows;
    loaded = false;
  }
  void destroy() override {
    ++destroys;
    loaded = false;
  }
  // The network reports the advert loaded / closed.
  void report_loaded() {
    // The flag is set before the callback, so a handler that asks is_loaded() or shows the advert
    // at once finds it ready.
    loaded = true;
    if (on_loaded) on_loaded();
  }
  void report_closed() {
    if (on_closed) on_closed();
  }
};

class ScriptedRewarded : public services::RewardedAd {
 public:
  bool loaded = false;
  int loads = 0;
  int shows = 0;
  void load(const services::AdRequest&) override { ++loads; }
  bool is_loaded() const override { return loaded; }
  void show() override {
    ++shows;
    loaded = false;
  }
  void report_loaded() {
    loaded = true;
    if (on_loaded) on_loaded();
  }
  // Earning and closing are separate calls, so a test can fire them in either order, or close
  // without a reward.
  void report_earned(double amount = 10.0) {
    if (on_earned) on_earned(services::AdReward{"coins", amount});
  }
  void report_closed() {
    if (on_closed) on_closed();
  }
};

class ScriptedRewardedInterstitial : public services::RewardedInterstitialAd {
 public:
  int shows = 0;
  // Kept from the latest show(), so the test can grant the reward when it chooses. Empty until
  // then, so check it or show first before calling it.
  std::function<void(const services::AdReward&)> earned;
  void show(std::function<void(const services::AdReward&)> e) override {
    ++shows;
    earned = std::move(e);
  }
};

// Hands out scripted adverts and keeps a share in each, so a test can still inspect or fire one
// after the service has let go of it. Completion callbacks are stored, not run: the test calls
// them to move the service forward.
class ScriptedAdNetwork : public services::AdNetwork {
 public:
  bool ios_app_pause = false;
  int initialize_calls = 0;
  // Holds the callback of the latest initialize(); a second call replaces the first, while
  // initialize_calls shows that both happened.
  InitCallback init_done;
  std::vector<std::shared_ptr<ScriptedBanner>> banners;
  std::vector<std::shared_ptr<ScriptedRewarded>> rewarded;
  std::vector<std::string> interstitial_units;
  // Every interstitial the service asks for is this one (the tests' handle on it).
  std::shared_ptr<ScriptedInterstitial> interstitial = std::make_shared<ScriptedInterstitial>();
  std::vector<std::string> rewarded_interstitial_units;
  RewardedInterstitialCallback rewarded_interstitial_done;
  std::function<void(std::optional<services::AdError>)> inspector_done;
  services::MainThreadDispatcher main_thread;

  void set_ios_app_pause_on_background(bool p) override { ios_app_pause = p; }
  void initialize(InitCallback done) override {
    ++initialize_calls;
    init_done = std::move(done);
  }
  std::shared_ptr<services::BannerView> create_banner(const std::string& unit, services::AdSize size,
                                                      services::AdAnchor anchor) override {
    auto b = std::make_shared<ScriptedBanner>();
    b->unit = unit;
    b->size = size;
    b->anchor = anchor;
    banners.push_back(b);
    return b;
  }
  // Returns the same object each time, so its counters, loaded flag and callbacks carry over from
  // one request to the next. Count the entries in interstitial_units to see how often one was
  // asked for.
  std::shared_ptr<services::InterstitialAd> create_interstitial(const std::string& unit) override {
    interstitial_units.push_back(unit);
    return interstitial;
  }
  // A new object for each request, unlike the interstitial; the ad unit is not recorded.
  std::shared_ptr<services::RewardedAd> create_rewarded(const std::string&) override {
    rewarded.push_back(std::make_shared<ScriptedRewarded>());
    return rewarded.back();
  }
  void load_rewarded_interstitial(const std::string& unit, const services::AdRequest&,
                                  RewardedInterstitialCallback done) override {
    rewarded_interstitial_units.push_back(unit);
    // Nothing is created here. The test decides the outcome by calling this stored callback, and a
    // later request overwrites it.
    rewarded_interstitial_done = std::move(done);
  }
  services::MainThreadDispatcher& dispatcher() override { return main_thread; }
  void open_ad_inspector(std::function<void(std::optional<services::AdError>)> done) override {
    inspector_done = std::move(done);
  }

  // The latest banner created for that ad unit, or null.
  ScriptedBanner* banner(const std::string& unit) const {
    // Searches from the newest, so after banners for units A, B and A this returns the third for
    // A. The pointer stays valid while the banners list holds that entry.
    for (auto it = banners.rbegin(); it != banners.rend(); ++it)
      if ((*it)->unit == unit) return it->get();
    return nullptr;
  }
};

// Records requests and drops the listeners it is given, so a test must call the service's listener
// methods itself.
class ScriptedKavri : public services::KavriAds {
 public:
  bool initialized = false;
  int initialize_calls = 0;
  std::string game_id;
  // Starts true, so a service that passes false leaves a visible change.
  bool test_mode = true;
  std::vector<std::string> loads, shows;
  bool is_initialized() const override { return initialized; }
  void initialize(const std::string& id, bool test, std::weak_ptr<services::KavriInitializationListener>) override {
    // Does not set initialized; the test does that when start-up should count as finished.
    ++initialize_calls;
    game_id = id;
    test_mode = test;
  }
  void load(const std::string& placement, std::weak_ptr<services::KavriLoadListener>) override {
    loads.push_back(placement);
  }
  void show(const std::string& placement, std::weak_ptr<services::KavriShowListener>) override {
    shows.push_back(placement);
  }
};

// Installs a fresh pair of scripted networks for the lifetime of this object.
struct ScriptedNetworks {
  std::shared_ptr<ScriptedAdNetwork> first = std::make_shared<ScriptedAdNetwork>();
  std::shared_ptr<ScriptedKavri> second = std::make_shared<ScriptedKavri>();
  // The members are built before this body runs, so both networks exist when they are installed.
  // Create this object before the code under test looks them up.
  ScriptedNetworks() { services::AdNetworks::install(first, second); }
  ~ScriptedNetworks() { services::AdNetworks::clear(); }
  // Copying is barred because the copy's destructor would clear the installed networks while the
  // original still relied on them.
  ScriptedNetworks(const ScriptedNetworks&) = delete;
  ScriptedNetworks& operator=(const ScriptedNetworks&) = delete;
};

}  // namespace testing_support
