// The simulated advertising networks' share of a frame: four banners on screen, an
// interstitial and a rewarded advert loaded, the second network's placements loaded,
// nothing full-screen (the steady state of play), and the same with a full-screen
// advert counting down over the game.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "services/ads/AdNetworks.h"
#include "services/ads/AdOverlay.h"
#include "services/ads/SimulatedAds.h"

namespace {

struct Setup {
  engine::Engine engine;
  services::SimulatedAds* ads = nullptr;
  std::vector<std::shared_ptr<services::BannerView>> banners;
  std::shared_ptr<services::InterstitialAd> interstitial;
  std::shared_ptr<services::RewardedAd> rewarded;

  explicit Setup(double show_seconds) {
    engine.set_build_order({{"Bench", [](engine::Engine&) {}}});
    engine.load_scene_now(0);
    auto profile = services::AdsProfile::demo();
    profile.first.interstitial.show_seconds = show_seconds;
    ads = &engine.add_system(std::make_unique<services::SimulatedAds>(engine, profile, 1, true));
    ads->install();
    auto* first = services::AdNetworks::first();
    for (auto anchor : {services::AdAnchor::TopLeft, services::AdAnchor::BottomLeft, services::AdAnchor::Top})
      banners.push_back(first->create_banner("unit", services::AdSize::banner(), anchor));
    banners.push_back(first->create_banner("unit", services::AdSize::medium_rectangle(), services::AdAnchor::BottomRight));
    for (auto& b : banners) b->load({});
    interstitial = first->create_interstitial("unit");
    interstitial->load({});
    rewarded = first->create_rewarded("unit");
    rewarded->load({});
    engine.simulate(1.5f);
  }
};

void BM_AdsFrameWithBanners(benchmark::State& state) {
  Setup s(3.0);
  for (auto _ : state) s.engine.frame(1.0f / 60.0f);
  state.counters["banners"] = s.ads->overlay().banner_count();
}
BENCHMARK(BM_AdsFrameWithBanners);

void BM_AdsFrameUnderAFullScreenAdvert(benchmark::State& state) {
  Setup s(1e9);  // never closable: it stays up for the whole benchmark
  s.interstitial->show();
  for (auto _ : state) s.engine.frame(1.0f / 60.0f);
  state.counters["showing"] = s.ads->overlay().showing();
}
BENCHMARK(BM_AdsFrameUnderAFullScreenAdvert);

void BM_BareEngineFrame(benchmark::State& state) {
  engine::Engine engine;
  engine.set_build_order({{"Bench", [](engine::Engine&) {}}});
  engine.load_scene_now(0);
  for (auto _ : state) engine.frame(1.0f / 60.0f);
}
BENCHMARK(BM_BareEngineFrame);

}  // namespace

BENCHMARK_MAIN();
