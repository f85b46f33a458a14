#include "game/ads/_ads_manager.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"

namespace game {

_ads_manager* _ads_manager::Instance() {
  if (_ads_manager* registered = _instance.get()) return registered;
  engine::Engine* engine = engine::Engine::current();
  if (!engine) return nullptr;
  _ads_manager* found = nullptr;
  engine->for_each_root([&](engine::SceneObject& root) {
    if (!found) found = root.get_component_in_children<_ads_manager>();
  });
  if (!found) return nullptr;
  _instance = found->ref<_ads_manager>();
  found->object().keep_across_loads();
  return found;
}

void _ads_manager::stub(std::string_view what) {
  engine::log("adverts: " + std::string(what) + " (no advertising network yet)");
}

void _ads_manager::show_banner(Slot slot, BannerPosition position, std::string_view what) {
  banners_[static_cast<size_t>(slot)] = position;
  stub(std::string(what) + " at " + std::string(banner_position_name(position)));
}

void _ads_manager::hide_banner(Slot slot, std::string_view what) {
  banners_[static_cast<size_t>(slot)].reset();
  stub("hide " + std::string(what));
}

void _ads_manager::SmallBannerShow(BannerPosition position) { show_banner(Slot::SmallBanner, position, "small banner"); }
void _ads_manager::SmallBannerShow2(BannerPosition position) {
  show_banner(Slot::SmallBanner2, position, "second small banner");
}
void _ads_manager::GamePlayBannerShow(BannerPosition position) {
  show_banner(Slot::GamePlayBanner, position, "gameplay banner");
}
void _ads_manager::LargeBannerShow() { show_banner(Slot::LargeBanner, BannerPosition::BottomRight, "large banner"); }
void _ads_manager::HideSmallBanner() { hide_banner(Slot::SmallBanner, "small banner"); }
void _ads_manager::HideSmallBanner2() { hide_banner(Slot::SmallBanner2, "second small banner"); }
void _ads_manager::HideGamePlayBanner() { hide_banner(Slot::GamePlayBanner, "gameplay banner"); }
void _ads_manager::HideLargeBanner() { hide_banner(Slot::LargeBanner, "large banner"); }

void _ads_manager::RequestInterstitial() {
  ++InterstitalRequested;
  if (InterstitalRequested != 1) return;
  stub("interstitial requested");
}

void _ads_manager::ShowKavriAd() {
  _showAd = false;
  stub("second network's interstitial");
}

void _ads_manager::ShowRewardedVideo(int kind) {
  reward = kind;
  stub("rewarded video for reward kind " + std::to_string(kind));
}

bool _ads_manager::show_or_request(bool* run_flag, bool try_second_network) {
  _ads_manager* ads = Instance();
  if (!ads) return false;
  if (ads->interstitial_loaded()) {
    if (run_flag) *run_flag = true;
    ads->interstitial->Show();
    InterstitalRequested = 0;
    return true;
  }
  if (try_second_network && ads->_showAd) {
    if (run_flag) *run_flag = true;
    ads->ShowKavriAd();
    return true;
  }
  ads->RequestInterstitial();
  return false;
}

const engine::MethodTable* _ads_manager::methods() const {
  using engine::MethodTable;
  static const MethodTable table("_ads_manager", {
                                                     MethodTable::method("RequestInterstitial", &_ads_manager::RequestInterstitial),
                                                     MethodTable::method("ShowKavriAd", &_ads_manager::ShowKavriAd),
                                                     MethodTable::method("ShowRewardedVideo", &_ads_manager::ShowRewardedVideo),
                                                     MethodTable::method("LargeBannerShow", &_ads_manager::LargeBannerShow),
                                                     MethodTable::method("HideSmallBanner", &_ads_manager::HideSmallBanner),
                                                     MethodTable::method("HideSmallBanner2", &_ads_manager::HideSmallBanner2),
                                                     MethodTable::method("HideGamePlayBanner", &_ads_manager::HideGamePlayBanner),
                                                     MethodTable::method("HideLargeBanner", &_ads_manager::HideLargeBanner),
                                                 });
  return &table;
}

}  // namespace game
