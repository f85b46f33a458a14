/*
 * Builds one simulation shared by both networks, hands the pair to AdNetworks on install, and each
 * frame offers Escape to the overlay before ticking the simulation by unscaled time.
 */
#include "services/ads/SimulatedAds.h"

#include "engine/Engine.h"
#include "services/ads/AdNetworks.h"
#include "services/ads/AdSimulation.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "services/ads/SimulatedKavriAds.h"

namespace services {

SimulatedAds::SimulatedAds(engine::Engine& engine, AdsProfile profile, uint64_t seed, bool automatic_viewer)
    : engine_(engine),
      sim_(std::make_shared<AdSimulation>(engine, std::move(profile), seed, automatic_viewer)),
      first_(std::make_shared<SimulatedAdNetwork>(sim_)),
      second_(std::make_shared<SimulatedKavriAds>(sim_)) {}

// Compares only the first network, so a pair installed later stays in place.
SimulatedAds::~SimulatedAds() {
  if (AdNetworks::first() == first_.get()) AdNetworks::clear();
}

void SimulatedAds::install() { AdNetworks::install(first_, second_); }

AdOverlay& SimulatedAds::overlay() { return sim_->overlay(); }

void SimulatedAds::poll_input(engine::Input& input) {
  // Consumed only when the overlay takes it; otherwise the game still sees the key.
  if (input.key_down(engine::Key::Escape) && sim_->overlay().back_key()) input.consume_key_down(engine::Key::Escape);
  sim_->tick(engine_.time().unscaled_delta());
}

}  // namespace services
