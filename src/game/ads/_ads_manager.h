// The advertising service: one long-lived component that starts the two advertising
// networks once per run, owns every advert of the game (four banner slots, one
// interstitial, one rewarded advert and one rewarded interstitial of the first
// network, two placements of the second) and offers what menu and level code call:
// banners, interstitials that continue the interrupted flow when they close (by the
// run flags of SaveData, or after a time-out when the network never reports), and
// rewarded adverts whose request carries what they pay and for which level or menu.
// It is also the second network's listener for start-up, load and show results.
//
// Every scene carries a copy of the service object: the first one created registers
// and survives scene loads, later copies remove themselves. Adverts are never required
// for play: with no network, nothing loaded or any failure, every flow goes on.
//
// The operations are split over three sources: _ads_manager.cpp (lifecycle, start-up,
// banners), _ads_manager_interstitial.cpp (interstitials, the second network's
// listener) and _ads_manager_rewarded.cpp (rewarded adverts and their rewards).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/ads/BannerPosition.h"
#include "game/ads/NotificationEvent.h"
#include "game/state/RunState.h"
#include "services/ads/AdNetwork.h"
#include "services/ads/KavriAds.h"

namespace engine {
class SceneObject;
}

namespace game {

class GameManager;
class MainMenu;

// What a rewarded advert pays, fixed when it is asked for: the grant pays exactly this,
// and acts on a screen only while the level manager or menu that asked is still alive.
struct RewardRequest {
  enum class Pays { MenuCoins, CalendarDay, LevelSkip, LevelDoubling };
  Pays pays = Pays::MenuCoins;
  // The level a skip or a doubling is for.
  int level = 0;
  // The coins a menu advert or a doubling pays.
  int coins = 0;
  engine::Ref<GameManager> level_manager;
  engine::Ref<MainMenu> menu;
  // Counts the service's requests: a request that replaces one still pending has another.
  std::uint64_t serial = 0;
};

class _ads_manager : public engine::Component,
                     public services::KavriInitializationListener,
                     public services::KavriLoadListener,
                     public services::KavriShowListener {
 public:
  // The four banner slots.
  enum class Slot { SmallBanner, SmallBanner2, GamePlayBanner, LargeBanner };
  // The reward kind that claims the daily-rewards calendar's next prize in the menu.
  static constexpr int kCalendarReward = 1;
  // Coins of a rewarded advert watched in the menu.
  static constexpr int kMenuRewardCoins = 250;
  // Unscaled seconds after which a flow waiting for an interstitial's closed report goes on
  // without it: the longest advert the networks serve (30 s) and 10 s more.
  static constexpr double kAdvertTimeoutSeconds = 40.0;

  _ads_manager();

  // The registered service; when none is registered, the first _ads_manager found in
  // the loaded scenes is registered and kept across scene loads. None when there is none.
  static _ads_manager* Instance();

  // Interstitial requests since the last show; a request acts only when it makes the count 1.
  static constexpr int& InterstitalRequested = run_state.InterstitalRequested;
  // Set once the first rewarded advert of the run has been requested.
  static constexpr bool& isInit = run_state.isInit;

  // ---- slots, in declaration order
  std::shared_ptr<services::BannerView> SmallBannerView;
  std::shared_ptr<services::BannerView> SmallBannerView2;
  std::shared_ptr<services::BannerView> SmartBannerView;
  std::shared_ptr<services::BannerView> LargeBannerView;
  // Declared with a freshness window; the game never loads or shows an app-open advert.
  std::shared_ptr<services::AppOpenAd> appOpenAd;
  std::shared_ptr<services::RewardedAd> rewardedAd;
  std::shared_ptr<services::RewardedInterstitialAd> rewardedInterstitialAd;
  std::shared_ptr<services::InterstitialAd> interstitial;
  bool isShowingAppOpenAd = false;

  // ---- notifications, wired by the scene; raised as the last step of an advert event
  NotificationEvent OnAdLoadedEvent;
  NotificationEvent OnAdFailedToLoadEvent;
  NotificationEvent OnAdOpeningEvent;
  NotificationEvent OnAdFailedToShowEvent;
  NotificationEvent OnUserEarnedRewardEvent;
  NotificationEvent OnAdClosedEvent;

  const std::chrono::hours APPOPEN_TIMEOUT;
  std::chrono::system_clock::time_point appOpenExpireTime{};

  // ---- settings (assets/settings/): the networks' ids and the ad-unit ids
  std::string _app_id;  // the first network's application id; no operation reads it
  std::string _AppOpen_id;
  std::string _small_banner;
  std::string _small_banner2;
  std::string _smart_banner;
  std::string _large_banner;
  std::string _interstitial_id;
  std::string _rewardVideo_id;
  std::string _rewardInterstitialVideo_id;
  std::string _kavri_id;
  std::string _kavri_interstitial_PlaceHolder;
  std::string _kavri_rewarded_PlaceHolder;

  // The second network reported its rewarded placement loaded.
  bool _showAdReward = false;
  // The second network reported its interstitial placement loaded.
  bool _showAd = false;
  // Reward kind of the pending rewarded request.
  int reward = 0;
  // What the rewarded advert under way pays; none before a request and once granted.
  std::optional<RewardRequest> pending_reward;
  // Rewarded requests made so far (each request's serial), and those paid.
  std::uint64_t reward_requests = 0;
  std::uint64_t rewards_granted = 0;

  // ---- lifecycle and start-up
  // The single-instance rule: registers and starts the networks, or removes a later copy.
  void on_create() override;
  // Ends a wait for an interstitial's report that is overdue (kAdvertTimeoutSeconds).
  void on_update() override;
  // Starts both networks (once per run).
  void Init();
  // The first network's start-up report; may arrive on another thread. Hands the
  // continuation (top small banner, first interstitial request) to the main thread.
  void HandleInitCompleteAction(const services::AdInitStatus& status);
  // Loads both placements of the second network.
  void InitializeAds();
  // A fresh, empty request for every first-network load.
  static services::AdRequest CreateAdRequest();
  // One log line.
  static void PrintStatus(const std::string& message);
  // The first network's ad-inspection overlay.
  void OpenAdInspector();

  // ---- second network's listener
  void OnInitializationComplete() override;
  void OnInitializationFailed(services::KavriInitializationError error, const std::string& message) override;
  void OnKavriAdsAdLoaded(const std::string& placement) override;
  void OnKavriAdsFailedToLoad(const std::string& placement, services::KavriLoadError error,
                              const std::string& message) override;
  void OnKavriAdsShowFailure(const std::string& placement, services::KavriShowError error,
                             const std::string& message) override;
  void OnKavriAdsShowStart(const std::string& placement) override;
  void OnKavriAdsShowClick(const std::string& placement) override;
  void OnKavriAdsShowComplete(const std::string& placement, services::KavriShowCompletionState state) override;

  // ---- banners: each show request puts a fresh banner of that slot at `position`
  void SmallBannerShow(BannerPosition position);
  void SmallBannerShow2(BannerPosition position);
  void GamePlayBannerShow(BannerPosition position);
  // The large banner, always at the bottom-right corner.
  void LargeBannerShow();
  void HideSmallBanner();
  void HideSmallBanner2();
  void HideGamePlayBanner();
  void HideLargeBanner();
  // Where the slot's banner was asked to be; nullopt while it is hidden or was never shown.
  std::optional<BannerPosition> banner(Slot slot) const;

  // ---- interstitials
  // Asks the first network for an interstitial (only when this makes InterstitalRequested 1).
  void RequestInterstitial();
  // Shows the second network's interstitial placement.
  void ShowKavriAd();
  // Shows the interstitial if it has loaded (the counter and run flags stay as they are).
  void ShowInterstitialAd();
  void DestroyInterstitialAd();
  // True when the first network's interstitial reports that it has loaded.
  bool interstitial_loaded() const { return interstitial && interstitial->is_loaded(); }
  // The show-or-request step of every place that wants an interstitial: with the
  // service present and its interstitial loaded, raises `run_flag` (when given), shows
  // it and clears InterstitalRequested; with `try_second_network` and the second
  // network's interstitial ready instead, raises `run_flag` and shows that one.
  // Otherwise requests an interstitial (when the service is present). True when an
  // advert is now showing (the flow goes on when it closes), false when the caller
  // goes on at once without one.
  static bool show_or_request(bool* run_flag, bool try_second_network = false);

  // ---- rewarded adverts
  // Asks for a rewarded video for what the screen that asks offers: in a level the
  // doubling of its stored win, else its skip; in the menu `kind` chooses (1: the
  // calendar's next day, else 250 coins). The request keeps it (pending_reward).
  void ShowRewardedVideo(int kind);
  // Pays the pending request once (see RewardRequest); nothing without one.
  void GetReward();
  void RequestAndLoadRewardedAd();
  void ShowRewardedAd();
  void ShowKavriRewardAd();
  void RequestAndLoadRewardedInterstitialAd();
  void ShowRewardedInterstitialAd();

  const engine::MethodTable* methods() const override;
  // What a scene file may set: the networks' ids and the ad-unit ids.
  const engine::FieldTable* fields() const override;

 private:
  // Continues the flow named by the first raised run flag (pause, lost, won).
  void AdsClosed();
  void gamePause();
  void ShowREWARD();

  // An advert event's handler: its log line, then the notification it raises (none: null).
  std::function<void()> report(std::string line, NotificationEvent _ads_manager::*event = nullptr);
  // The same for an event with an error: the line is `prefix` followed by the error's text.
  std::function<void(const services::AdError&)> report_error(std::string prefix, NotificationEvent _ads_manager::*event);
  // A paid event's log line: "<what> (currency: <code>, value: <value>".
  static std::string paid_line(const std::string& what, const services::AdValue& v);
  std::shared_ptr<services::BannerView>& view(Slot slot);
  void show_banner(Slot slot, BannerPosition position);
  void hide_banner(Slot slot);
  // The reward panel of the controller that is present (level manager, else menu), or null.
  static engine::SceneObject* reward_panel();
  static void show_reward_panel(bool shown);
  static void show_reward_panel_notice(bool shown);
  // "No video right now": the reward panel with its notice, hidden again after a moment.
  void show_no_video_notice();
  void HideRewardPanel();
  // Starts the time-out of a flow that waits for an interstitial's report.
  void await_advert_report();
  // This service as the second network's listener, held weakly by the network.
  template <class Listener>
  std::weak_ptr<Listener> as_listener() {
    return std::weak_ptr<Listener>(std::static_pointer_cast<_ads_manager>(shared_from_this()));
  }

  static constexpr engine::Ref<_ads_manager>& _instance = run_state.ads_instance;
  // Both networks are started once per run of the process.
  static constexpr bool& networks_started_ = run_state.ads_networks_started;
  engine::Ref<_ads_manager> self_;
  std::array<std::optional<BannerPosition>, 4> positions_{};
  std::array<bool, 4> hidden_{};
  // Unscaled time by which the awaited interstitial report is overdue; none while nothing waits.
  std::optional<double> report_deadline_;
};

}  // namespace game
