// The first advertising network as the game's advertising service sees it: start-up
// with a completion callback (which may arrive on another thread), banner views,
// interstitials, rewarded adverts, rewarded interstitials, a main-thread dispatcher
// and the ad-inspection overlay. Each advert reports what happens to it through its
// event slots; the service fills the slots it cares about, empty slots are skipped.
// Apart from the start-up report, events arrive on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/ads/AdTypes.h"
#include "services/ads/MainThreadDispatcher.h"

namespace services {

// A banner at an anchor; displayed by itself once loaded, until hidden or destroyed.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void load(const AdRequest& request) = 0;
  virtual void hide() = 0;
  // Takes it off the screen for good; no event follows.
  virtual void destroy() = 0;

  std::function<void()> on_loaded;
  std::function<void(const AdError&)> on_failed_to_load;
  std::function<void()> on_opening;
  std::function<void()> on_closed;
  std::function<void(const AdValue&)> on_paid;
};

// A full-screen advert between screens.
class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void load(const AdRequest& request) = 0;
  // True from its loaded event until it is asked to show.
  virtual bool is_loaded() const = 0;
  virtual void show() = 0;
  // Releases it; no event follows.
  virtual void destroy() = 0;

  std::function<void()> on_loaded;
  std::function<void(const AdError&)> on_failed_to_load;
  std::function<void()> on_opening;
  std::function<void()> on_closed;
  std::function<void()> on_impression;
  std::function<void(const AdError&)> on_failed_to_show;
  std::function<void(const AdValue&)> on_paid;
};

// A full-screen advert that earns a reward once watched long enough.
class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  virtual void load(const AdRequest& request) = 0;
  // True from its loaded event until it is asked to show.
  virtual bool is_loaded() const = 0;
  virtual void show() = 0;

  std::function<void()> on_loaded;
  std::function<void(const AdError&)> on_failed_to_load;
  std::function<void()> on_opening;
  std::function<void(const AdError&)> on_failed_to_show;
  std::function<void()> on_closed;
  std::function<void(const AdReward&)> on_earned;
  std::function<void()> on_impression;
  std::function<void(const AdValue&)> on_paid;
};

// A rewarded advert shown between screens; loaded through AdNetwork::load_rewarded_interstitial.
class RewardedInterstitialAd {
 public:
  virtual ~RewardedInterstitialAd() = default;
  // Shows it; `earned` is called when the reward has been earned.
  virtual void show(std::function<void(const AdReward&)> earned) = 0;

  std::function<void()> on_presented;
  std::function<void()> on_dismissed;
  std::function<void(const AdError&)> on_failed_to_present;
  std::function<void(const AdValue&)> on_paid;
  std::function<void()> on_impression;
};

// An advert shown when the application comes to the front. The game declares a slot
// for one but never loads or shows it, so the network offers nothing for it here.
class AppOpenAd {
 public:
  virtual ~AppOpenAd() = default;
};

// What the network's start-up reports; the game does not look inside.
struct AdInitStatus {
  bool ready = true;
};

class AdNetwork {
 public:
  using InitCallback = std::function<void(const AdInitStatus&)>;
  using RewardedInterstitialCallback =
      std::function<void(std::shared_ptr<RewardedInterstitialAd>, std::optional<AdError>)>;

  virtual ~AdNetwork() = default;
  // Whether the application pauses while the network's full-screen content is in front (iOS builds).
  virtual void set_ios_app_pause_on_background(bool pause) = 0;
  // Starts the network; `done` is called once, possibly on another thread.
  virtual void initialize(InitCallback done) = 0;
  virtual std::shared_ptr<BannerView> create_banner(const std::string& ad_unit, AdSize size, AdAnchor anchor) = 0;
  virtual std::shared_ptr<InterstitialAd> create_interstitial(const std::string& ad_unit) = 0;
  virtual std::shared_ptr<RewardedAd> create_rewarded(const std::string& ad_unit) = 0;
  // Loads a rewarded interstitial; `done` gets the advert, or an error.
  virtual void load_rewarded_interstitial(const std::string& ad_unit, const AdRequest& request,
                                          RewardedInterstitialCallback done) = 0;
  // Runs posted work on the main loop during the next frame.
  virtual MainThreadDispatcher& dispatcher() = 0;
  // Opens the ad-inspection overlay; `done` gets an error when it cannot open.
  virtual void open_ad_inspector(std::function<void(std::optional<AdError>)> done) = 0;
};

}  // namespace services
