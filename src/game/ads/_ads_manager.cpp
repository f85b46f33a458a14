/*
 * Runs the advertising service as a single component that is kept across scene loads. The first
 * copy to be created registers itself and starts two networks: the first reports back through its
 * dispatcher, which then asks for a banner and an interstitial, while the second leads through
 * OnInitializationComplete to the loading of its two placements. Each banner slot holds at most
 * one view, whose callbacks write to the log and raise the events wired by the scene. Callbacks
 * can outlive the service, so they hold references that are checked on use. The tables at the end
 * expose ids and methods by name.
 */
#include "game/ads/_ads_manager.h"

#include <string>

#include "engine/Engine.h"
#include "engine/FieldTable.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "game/menu/MainMenu.h"
#include "game/play/GameManager.h"
#include "services/ads/AdNetworks.h"

namespace game {

// The callback owns copies of the line and the service's reference, so it may run long after this
// call. If the service is gone the line is still logged and only the event is skipped; a null
// event means log only.
std::function<void()> _ads_manager::report(std::string line, NotificationEvent _ads_manager::*event) {
  return [self = self_, line = std::move(line), event] {
    PrintStatus(line);
    if (_ads_manager* s = self.get(); s && event) (s->*event).raise();
  };
}

// Works as report does, but the text is finished when the callback runs, because the error's
// message is known only then.
std::function<void(const services::AdError&)> _ads_manager::report_error(std::string prefix,
                                                                          NotificationEvent _ads_manager::*event) {
  return [self = self_, prefix = std::move(prefix), event](const services::AdError& e) {
    PrintStatus(prefix + e.message);
    if (_ads_manager* s = self.get(); s && event) (s->*event).raise();
  };
}

std::string _ads_manager::paid_line(const std::string& what, const services::AdValue& v) {
  // The log's own format, unbalanced bracket included.
  return what + " (currency: " + v.currency_code + ", value: " + std::to_string(v.value);
}

// These two placement names are set here and, unlike the ids, are absent from the table that
// fields() returns.
_ads_manager::_ads_manager()
    : APPOPEN_TIMEOUT(4), _kavri_interstitial_PlaceHolder("Android_Interstitial"),
      _kavri_rewarded_PlaceHolder("Android_Rewarded") {}

// ---------------------------------------------------------------- lifecycle

_ads_manager* _ads_manager::Instance() {
  // Falls back to a search of the scene for callers that run before the service's on_create. The
  // result is null when there is no engine or no service in the scene, so callers must check it.
  if (_ads_manager* registered = _instance.get()) return registered;
  engine::Engine* engine = engine::Engine::current();
  if (!engine) return nullptr;
  _ads_manager* found = nullptr;
  engine->for_each_root([&](engine::SceneObject& root) {
    // The walk goes on over the remaining roots, so the test keeps the first service found.
    if (!found) found = root.get_component_in_children<_ads_manager>();
  });
  if (!found) return nullptr;
  // Registers the service without starting the networks; its own on_create sees networks_started_
  // still false and calls Init.
  _instance = found->ref<_ads_manager>();
  found->object().keep_across_loads();
  return found;
}


void _ads_manager::on_create() {
  // Set before Init, because the callbacks made from then on copy self_ to find their way back to
  // the service.
  self_ = ref<_ads_manager>();
  _ads_manager* registered = _instance.get();
  if (!registered) {
    _instance = self_;
    object().keep_across_loads();
    Init();
  } else if (registered != this) {
    // A later scene's copy: the registered service and its adverts stay as they are.
    object().destroy();
  } else if (!networks_started_) {
    // Registered early by an Instance() lookup (a caller whose creation step ran
    // first): the networks still start, once per run.
    Init();
  }
}

// Cannot be called from the constructor: shared_from_this needs an object that a shared pointer
// already owns.
void _ads_manager::Init() {
  // Set whether or not a network exists, so a run without any does not come back here from
  // on_create.
  networks_started_ = true;
  if (services::AdNetwork* first = services::AdNetworks::first()) {
    first->set_ios_app_pause_on_background(true);
    // The report may come from the network's thread: a weak pointer locks safely there.
    std::weak_ptr<_ads_manager> weak = std::static_pointer_cast<_ads_manager>(shared_from_this());
    first->initialize([weak](const services::AdInitStatus& status) {
      if (auto service = weak.lock()) service->HandleInitCompleteAction(status);
    });
  } else {
    PrintStatus("No first advertising network in this run.");
  }
  // The two networks are independent: a missing one is logged and the other still starts. A second
  // network that is already initialized is left as it is.
  if (services::KavriAds* second = services::AdNetworks::second()) {
    if (!second->is_initialized())
      second->initialize(_kavri_id, false, as_listener<services::KavriInitializationListener>());
  } else {
    PrintStatus("No second advertising network in this run.");
  }
}

void _ads_manager::HandleInitCompleteAction(const services::AdInitStatus&) {
  // Possibly on the network's thread: only the log and the dispatcher are touched here.
  PrintStatus("Initialization complete.");
  services::AdNetwork* first = services::AdNetworks::first();
  if (!first) return;
  engine::Ref<_ads_manager> self = self_;
  // The requests run when the dispatcher does, not inside the network's report. The service may
  // have been destroyed in between, so the reference is resolved only there.
  first->dispatcher().post([self] {
    _ads_manager* service = self.get();
    if (!service) return;
    service->SmallBannerShow(BannerPosition::Top);
    service->RequestInterstitial();
  });
}

void _ads_manager::OnInitializationComplete() {
  // The network may report after this component has ended, when nothing should be scheduled on it
  // any more.
  if (!alive()) return;
  invoke(&_ads_manager::InitializeAds, 0.25f);
  PrintStatus("Kavri Ads initialization complete.");
}

void _ads_manager::OnInitializationFailed(services::KavriInitializationError error, const std::string& message) {
  PrintStatus("Kavri Ads initialization failed: " + std::string(services::kavri_name(error)) + " - " + message);
}

// Also reachable by name through the method table, so it looks the network up again instead of
// relying on the initialization report. The service itself listens for the outcome of both loads.
void _ads_manager::InitializeAds() {
  services::KavriAds* second = services::AdNetworks::second();
  if (!second) return;
  second->load(_kavri_interstitial_PlaceHolder, as_listener<services::KavriLoadListener>());
  second->load(_kavri_rewarded_PlaceHolder, as_listener<services::KavriLoadListener>());
}

services::AdRequest _ads_manager::CreateAdRequest() { return services::AdRequest{}; }

// Needs no instance, which lets callbacks log after the service is gone.
void _ads_manager::PrintStatus(const std::string& message) { engine::log(message); }

void _ads_manager::OpenAdInspector() {
  PrintStatus("Open ad Inspector.");
  services::AdNetwork* first = services::AdNetworks::first();
  if (!first) return;
  // Captures nothing, so it does not matter whether the service is still there when the inspector
  // answers. An empty optional means it opened.
  first->open_ad_inspector([](std::optional<services::AdError> error) {
    if (error)
      PrintStatus("ad Inspector failed to open with error: " + error->message);
    else
      PrintStatus("Ad Inspector opened successfully.");
  });
}

// ---------------------------------------------------------------- banners

std::shared_ptr<services::BannerView>& _ads_manager::view(Slot slot) {
  // Returns the member itself by reference, so show_banner can empty and refill the slot through
  // it.
  switch (slot) {
    case Slot::SmallBanner: return SmallBannerView;
    case Slot::SmallBanner2: return SmallBannerView2;
    case Slot::GamePlayBanner: return SmartBannerView;
    case Slot::LargeBanner: return LargeBannerView;
  }
  // Reached only by a value outside the cases above; a reference must still refer to something.
  return SmallBannerView;
}

// Always builds a new view, even for a slot that was only hidden, so a changed position takes
// effect.
void _ads_manager::show_banner(Slot slot, BannerPosition position) {
  const size_t i = static_cast<size_t>(slot);
  std::shared_ptr<services::BannerView>& v = view(slot);
  // Destroyed explicitly, since resetting the pointer would not end a view that something else
  // still shares.
  if (v) v->destroy();
  v.reset();
  // Recorded before the network is looked up, so banner() reports what the game asked for. Without
  // a first network, SmallBannerShow(Top) creates no view, yet banner(SmallBanner) gives Top.
  positions_[i] = position;
  hidden_[i] = false;
  services::AdNetwork* first = services::AdNetworks::first();
  if (!first) return;
  const std::string& unit = slot == Slot::SmallBanner    ? _small_banner
                            : slot == Slot::SmallBanner2 ? _small_banner2
                            : slot == Slot::GamePlayBanner ? _smart_banner
                                                           : _large_banner;
  const services::AdSize size =
      slot == Slot::LargeBanner ? services::AdSize::medium_rectangle() : services::AdSize::banner();
  v = first->create_banner(unit, size, position);
  // The callbacks are attached before load, so a result that arrives at once is not missed.
  v->on_loaded = report("Banner ad loaded.", &_ads_manager::OnAdLoadedEvent);
  v->on_failed_to_load = report_error("Banner ad failed to load with error: ", &_ads_manager::OnAdFailedToLoadEvent);
  v->on_opening = report("Banner ad opening.", &_ads_manager::OnAdOpeningEvent);
  v->on_closed = report("Banner ad closed.", &_ads_manager::OnAdClosedEvent);
  // A payment is only logged; no scene event is raised for it.
  v->on_paid = [](const services::AdValue& value) { PrintStatus(paid_line("Banner ad received a paid event.", value)); };
  v->load(CreateAdRequest());
}

// The view is kept, not destroyed. The flag is set even when the slot has no view, so banner()
// agrees with the last request.
void _ads_manager::hide_banner(Slot slot) {
  hidden_[static_cast<size_t>(slot)] = true;
  if (auto& v = view(slot)) v->hide();
}

// Tells what was last asked for, not whether the advert has loaded.
std::optional<BannerPosition> _ads_manager::banner(Slot slot) const {
  const size_t i = static_cast<size_t>(slot);
  if (hidden_[i]) return std::nullopt;
  return positions_[i];
}

void _ads_manager::SmallBannerShow(BannerPosition position) { show_banner(Slot::SmallBanner, position); }
void _ads_manager::SmallBannerShow2(BannerPosition position) { show_banner(Slot::SmallBanner2, position); }
void _ads_manager::GamePlayBannerShow(BannerPosition position) { show_banner(Slot::GamePlayBanner, position); }
// Takes no position, unlike the other banners, and so can be listed in the method table.
void _ads_manager::LargeBannerShow() { show_banner(Slot::LargeBanner, BannerPosition::BottomRight); }
void _ads_manager::HideSmallBanner() { hide_banner(Slot::SmallBanner); }
void _ads_manager::HideSmallBanner2() { hide_banner(Slot::SmallBanner2); }
void _ads_manager::HideGamePlayBanner() { hide_banner(Slot::GamePlayBanner); }
void _ads_manager::HideLargeBanner() { hide_banner(Slot::LargeBanner); }

// ---------------------------------------------------------------- helpers

engine::SceneObject* _ads_manager::reward_panel() {
  // A running level comes before the menu. If its GameManager has no panel the result is null; the
  // menu's panel is not tried instead.
  if (GameManager* manager = GameManager::_instance.get()) return manager->RewadPanel.get();
  if (MainMenu* menu = MainMenu::instance.get()) return menu->RewadPanel.get();
  return nullptr;
}

void _ads_manager::show_reward_panel(bool shown) {
  if (engine::SceneObject* panel = reward_panel()) panel->set_active(shown);
}

void _ads_manager::show_reward_panel_notice(bool shown) {
  engine::SceneObject* panel = reward_panel();
  // The notice is the panel's second child, so reordering the children in the scene changes what
  // is toggled. A panel with fewer than two children is left alone.
  if (panel && panel->child_count() > 1) panel->child(1).set_active(shown);
}

const engine::FieldTable* _ads_manager::fields() const {
  using engine::FieldTable;
  using T = _ads_manager;
  // Built on the first call and shared by all instances, which works because it holds pointers to
  // members, not to one object's values. A new id must be added here to be reachable by name.
  static const FieldTable table("_ads_manager", {
      FieldTable::field<T>("_app_id", &T::_app_id),
      FieldTable::field<T>("_AppOpen_id", &T::_AppOpen_id),
      FieldTable::field<T>("_small_banner", &T::_small_banner),
      FieldTable::field<T>("_small_banner2", &T::_small_banner2),
      FieldTable::field<T>("_smart_banner", &T::_smart_banner),
      FieldTable::field<T>("_large_banner", &T::_large_banner),
      FieldTable::field<T>("_interstitial_id", &T::_interstitial_id),
      FieldTable::field<T>("_rewardVideo_id", &T::_rewardVideo_id),
      FieldTable::field<T>("_rewardInterstitialVideo_id", &T::_rewardInterstitialVideo_id),
      FieldTable::field<T>("_kavri_id", &T::_kavri_id),
  });
  return &table;
}

const engine::MethodTable* _ads_manager::methods() const {
  using engine::MethodTable;
  using M = _ads_manager;
  // The names are text, so renaming a method leaves its entry unchanged, and callers that look it
  // up by name depend on that entry. The banner calls that take a position are not listed.
  static const MethodTable table("_ads_manager", {
      MethodTable::method("InitializeAds", &M::InitializeAds),
      MethodTable::method("OpenAdInspector", &M::OpenAdInspector),
      MethodTable::method("LargeBannerShow", &M::LargeBannerShow),
      MethodTable::method("HideSmallBanner", &M::HideSmallBanner),
      MethodTable::method("HideSmallBanner2", &M::HideSmallBanner2),
      MethodTable::method("HideGamePlayBanner", &M::HideGamePlayBanner),
      MethodTable::method("HideLargeBanner", &M::HideLargeBanner),
      MethodTable::method("RequestInterstitial", &M::RequestInterstitial),
      MethodTable::method("ShowKavriAd", &M::ShowKavriAd),
      MethodTable::method("ShowInterstitialAd", &M::ShowInterstitialAd),
      MethodTable::method("DestroyInterstitialAd", &M::DestroyInterstitialAd),
      MethodTable::method("gamePause", &M::gamePause),
      MethodTable::method("ShowRewardedVideo", &M::ShowRewardedVideo),
      MethodTable::method("ShowREWARD", &M::ShowREWARD),
      MethodTable::method("GetReward", &M::GetReward),
      MethodTable::method("HideRewardPanel", &M::HideRewardPanel),
      MethodTable::method("RequestAndLoadRewardedAd", &M::RequestAndLoadRewardedAd),
      MethodTable::method("ShowRewardedAd", &M::ShowRewardedAd),
      MethodTable::method("ShowKavriRewardAd", &M::ShowKavriRewardAd),
      MethodTable::method("RequestAndLoadRewardedInterstitialAd", &M::RequestAndLoadRewardedInterstitialAd),
      MethodTable::method("ShowRewardedInterstitialAd", &M::ShowRewardedInterstitialAd),
  });
  return &table;
}

}  // namespace game
