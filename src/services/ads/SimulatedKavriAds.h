// The second advertising network, simulated after the --ads profile: start-up that
// completes or fails, and two placements ("Android_Interstitial", "Android_Rewarded")
// that load and show full-screen, completed or skipped.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "services/ads/KavriAds.h"

namespace services {

class AdSimulation;
struct AdKindBehaviour;

class SimulatedKavriAds : public KavriAds {
 public:
  // The placements of this game as the network knows them.
  static constexpr const char* kInterstitialPlacement = "Android_Interstitial";
  static constexpr const char* kRewardedPlacement = "Android_Rewarded";

  explicit SimulatedKavriAds(std::weak_ptr<AdSimulation> simulation) : sim_(std::move(simulation)) {}

  bool is_initialized() const override { return initialized_; }
  void initialize(const std::string& game_id, bool test_mode,
                  std::weak_ptr<KavriInitializationListener> listener) override;
  void load(const std::string& placement, std::weak_ptr<KavriLoadListener> listener) override;
  void show(const std::string& placement, std::weak_ptr<KavriShowListener> listener) override;

 private:
  const AdKindBehaviour* kind_of(const AdSimulation& sim, const std::string& placement) const;

  std::weak_ptr<AdSimulation> sim_;
  bool init_started_ = false;
  bool initialized_ = false;
  std::map<std::string, bool> loaded_;
};

}  // namespace services
