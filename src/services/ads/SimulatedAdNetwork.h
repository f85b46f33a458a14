// The first advertising network, simulated after the --ads profile: start-up after a
// while (reported from a thread of its own where the profile says so), banner views
// drawn by the overlay once loaded, interstitials, rewarded adverts and rewarded
// interstitials that fill or fail at random and show full-screen with a countdown.
// Each advert keeps its event slots while something about it is pending.
#pragma once

#include <memory>

#include "services/ads/AdNetwork.h"

namespace services {

class AdSimulation;

class SimulatedAdNetwork : public AdNetwork {
 public:
  explicit SimulatedAdNetwork(std::weak_ptr<AdSimulation> simulation) : sim_(std::move(simulation)) {}

  void set_ios_app_pause_on_background(bool pause) override { ios_app_pause_ = pause; }
  void initialize(InitCallback done) override;
  std::shared_ptr<BannerView> create_banner(const std::string& ad_unit, AdSize size, AdAnchor anchor) override;
  std::shared_ptr<InterstitialAd> create_interstitial(const std::string& ad_unit) override;
  std::shared_ptr<RewardedAd> create_rewarded(const std::string& ad_unit) override;
  void load_rewarded_interstitial(const std::string& ad_unit, const AdRequest& request,
                                  RewardedInterstitialCallback done) override;
  MainThreadDispatcher& dispatcher() override;
  void open_ad_inspector(std::function<void(std::optional<AdError>)> done) override;

  // True once start-up has reported.
  bool initialized() const { return initialized_; }
  bool ios_app_pause() const { return ios_app_pause_; }

 private:
  std::weak_ptr<AdSimulation> sim_;
  MainThreadDispatcher idle_dispatcher_;  // handed out once the simulation has ended; never runs
  bool init_started_ = false;
  bool initialized_ = false;
  bool ios_app_pause_ = false;
};

}  // namespace services
