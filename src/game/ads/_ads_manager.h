// The advertising service: one long-lived component that owns every advert of the
// game (banners, interstitials, rewarded videos) and that menu and level code reach
// through Instance(). Adverts are never required for play: when Instance() is none,
// or nothing has loaded, every caller goes on without one.
//
// For now the banner, interstitial and rewarded operations are stubs that write one
// log line each; the advertising networks fill them in.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/ads/BannerPosition.h"
#include "game/ads/InterstitialAd.h"

namespace game {

class _ads_manager : public engine::Component {
 public:
  // The four banner slots.
  enum class Slot { SmallBanner, SmallBanner2, GamePlayBanner, LargeBanner };

  // The registered service; when none is registered, the first _ads_manager found in
  // the loaded scenes is registered and kept across scene loads. None when there is none.
  static _ads_manager* Instance();

  // Interstitial requests since the last one was shown; a request acts only when it makes the count 1.
  static inline int InterstitalRequested = 0;

  // The first network's interstitial; none until one has been requested.
  std::shared_ptr<InterstitialAd> interstitial;
  // The second network reported its interstitial placement loaded.
  bool _showAd = false;
  // Reward kind of the pending rewarded request.
  int reward = 0;

  // Banners: each show request puts a fresh banner of that slot at `position`.
  void SmallBannerShow(BannerPosition position);
  void SmallBannerShow2(BannerPosition position);
  void GamePlayBannerShow(BannerPosition position);
  // The large banner, always at the bottom-right corner.
  void LargeBannerShow();
  void HideSmallBanner();
  void HideSmallBanner2();
  void HideGamePlayBanner();
  void HideLargeBanner();

  // Where the slot's banner is on screen; nullopt while it is hidden (or was never shown).
  std::optional<BannerPosition> banner(Slot slot) const { return banners_[static_cast<size_t>(slot)]; }

  // Asks the first network for an interstitial (only when this makes InterstitalRequested 1).
  void RequestInterstitial();
  // Shows the second network's interstitial placement.
  void ShowKavriAd();
  // Asks for a rewarded video; `kind` chooses the reward granted when it has been watched.
  void ShowRewardedVideo(int kind);

  // True when the first network's interstitial reports that it has loaded.
  bool interstitial_loaded() const { return interstitial && interstitial->IsLoaded(); }

  // The show-or-request step of every place that wants an interstitial: with the
  // service present and its interstitial loaded, raises `run_flag` (when given), shows
  // it and clears InterstitalRequested; with `try_second_network` and the second
  // network's interstitial ready instead, raises `run_flag` and shows that one.
  // Otherwise requests an interstitial (when the service is present). True when an
  // advert is now showing (the flow goes on when it closes), false when the caller
  // goes on at once without one.
  static bool show_or_request(bool* run_flag, bool try_second_network = false);

  const engine::MethodTable* methods() const override;

 private:
  static inline engine::Ref<_ads_manager> _instance;
  static void stub(std::string_view what);
  void show_banner(Slot slot, BannerPosition position, std::string_view what);
  void hide_banner(Slot slot, std::string_view what);

  std::array<std::optional<BannerPosition>, 4> banners_{};
};

}  // namespace game
