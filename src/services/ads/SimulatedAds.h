// The simulated advertising networks of a run as a back-end system: built from the
// --ads profile and the --seed, installed as the run's two networks, and advanced
// once per frame in real time (so an advert runs on while it holds the game still).
// Under a full-screen advert the back key belongs to the advert.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/System.h"
#include "services/ads/AdsProfile.h"

namespace engine {
class Engine;
}

namespace services {

class AdSimulation;
class AdOverlay;
class SimulatedAdNetwork;
class SimulatedKavriAds;

class SimulatedAds : public engine::System {
 public:
  // `automatic_viewer`: adverts end by themselves after their countdown (headless runs).
  SimulatedAds(engine::Engine& engine, AdsProfile profile, uint64_t seed, bool automatic_viewer);
  // Uninstalls its networks when they are still the installed ones.
  ~SimulatedAds() override;

  // Makes these the run's networks (AdNetworks).
  void install();
  void poll_input(engine::Input& input) override;

  AdOverlay& overlay();
  SimulatedAdNetwork& first() { return *first_; }
  SimulatedKavriAds& second() { return *second_; }

 private:
  engine::Engine& engine_;
  std::shared_ptr<AdSimulation> sim_;  // declared first: destroyed after the networks
  std::shared_ptr<SimulatedAdNetwork> first_;
  std::shared_ptr<SimulatedKavriAds> second_;
};

}  // namespace services
