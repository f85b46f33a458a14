// Interstitials of the advertising service and the second network's listener.
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/ads/_ads_manager.h"
#include "game/play/GameManager.h"
#include "game/state/SaveData.h"
#include "services/ads/AdNetworks.h"

namespace game {

// Each call raises the counter, but only the one that takes it from 0 to 1 creates and loads an
// advert. A second call makes it 2 and returns, so the advert already asked for is kept.
void _ads_manager::RequestInterstitial() {
  ++InterstitalRequested;
  if (InterstitalRequested != 1) return;
  // The old advert is destroyed even when there is no first network; the pointer is then cleared,
  // so interstitial_loaded() reads false.
  if (interstitial) interstitial->destroy();
  services::AdNetwork* first = services::AdNetworks::first();
  if (!first) {
    interstitial.reset();
    return;
  }
  interstitial = first->create_interstitial(_interstitial_id);
  // The handlers hold this reference instead of `this` and resolve it at each event: once the
  // service is gone, get() gives null and only the log line is written.
  engine::Ref<_ads_manager> self = self_;
  interstitial->on_loaded = report("Interstitial ad loaded.", &_ads_manager::OnAdLoadedEvent);
  interstitial->on_failed_to_load =
      report_error("Interstitial ad failed to load with error: ", &_ads_manager::OnAdFailedToLoadEvent);
  interstitial->on_opening = report("Interstitial ad opening.", &_ads_manager::OnAdOpeningEvent);
  // The interrupted flow is resumed before the next advert is requested, and the scene's
  // notification comes last.
  interstitial->on_closed = [self] {
    _ads_manager* s = self.get();
    if (s) {
      s->AdsClosed();
      s->RequestInterstitial();
    }
    PrintStatus("Interstitial ad closed.");
    if (s) s->OnAdClosedEvent.raise();
  };
  interstitial->on_impression = report("Interstitial ad recorded an impression.");
  // A failed show ends the wait just as a close does; otherwise the flow would stand still until
  // the time-out.
  interstitial->on_failed_to_show = [self](const services::AdError&) {
    PrintStatus("Interstitial ad failed to show.");
    if (auto* s = self.get()) s->AdsClosed();
  };
  interstitial->on_paid = [](const services::AdValue& v) {
    PrintStatus(paid_line("Interstitial ad received a paid event.", v));
  };
  // Loading starts last, so every handler is in place before a result can be reported.
  interstitial->load(CreateAdRequest());
}

bool _ads_manager::show_or_request(bool* run_flag, bool try_second_network) {
  _ads_manager* ads = Instance();
  if (!ads) return false;
  if (ads->interstitial_loaded()) {
    // The flag and the deadline are set before show(), so a report that comes during the call
    // finds the flow it must continue. Without a flag no flow waits, so no time-out is started.
    if (run_flag) *run_flag = true;
    if (run_flag) ads->await_advert_report();
    ads->interstitial->show();
    // Back at 0, the request made when this advert closes counts as the first and loads its
    // replacement.
    InterstitalRequested = 0;
    return true;
  }
  if (try_second_network && ads->_showAd) {
    if (run_flag) *run_flag = true;
    if (run_flag) ads->await_advert_report();
    ads->ShowKavriAd();
    return true;
  }
  ads->RequestInterstitial();
  return false;
}

void _ads_manager::ShowKavriAd() {
  // The loaded placement is used up by this show; OnKavriAdsAdLoaded raises the flag again after
  // the next load.
  _showAd = false;
  services::KavriAds* second = services::AdNetworks::second();
  if (!second) {
    // Nothing will report back: the interrupted flow goes on at once.
    AdsClosed();
    return;
  }
  second->show(_kavri_interstitial_PlaceHolder, as_listener<services::KavriShowListener>());
}

void _ads_manager::ShowInterstitialAd() {
  if (interstitial_loaded())
    interstitial->show();
  else
    PrintStatus("Interstitial ad is not ready yet.");
}

void _ads_manager::DestroyInterstitialAd() {
  if (interstitial) interstitial->destroy();
}

// Unscaled time keeps running while game time is slowed or stopped. A wait begun at 100.0 is
// overdue at 140.0; a later call replaces the earlier deadline.
void _ads_manager::await_advert_report() {
  report_deadline_ = engine().time().unscaled_time() + kAdvertTimeoutSeconds;
}

void _ads_manager::on_update() {
  if (!report_deadline_ || engine().time().unscaled_time() < *report_deadline_) return;
  // Dropped before the flags are checked, so an expired wait is handled once even when no flow is
  // left to continue.
  report_deadline_.reset();
  if (!SaveData::is_pause_ad && !SaveData::is_fail_ad && !SaveData::is_complete_ad) return;
  PrintStatus("No closed report from the advert after " + std::to_string(static_cast<int>(kAdvertTimeoutSeconds)) +
              " s; the game goes on without it.");
  AdsClosed();
}

// Closed reports, failures and the time-out all end here, so one advert may cause several calls.
// The flag is lowered before its flow continues, and a repeated call finds nothing to do. If two
// flags are up, one call handles only the first in the order pause, lost, won.
void _ads_manager::AdsClosed() {
  report_deadline_.reset();
  if (SaveData::is_pause_ad) {
    SaveData::is_pause_ad = false;
    invoke(&_ads_manager::gamePause, 0.000015f);
  } else if (SaveData::is_fail_ad) {
    SaveData::is_fail_ad = false;
    // When the level is already gone, the flag is still lowered and nothing else happens.
    if (GameManager* manager = GameManager::_instance.get()) manager->MissionFail(0.025f);
  } else if (SaveData::is_complete_ad) {
    SaveData::is_complete_ad = false;
    if (GameManager* manager = GameManager::_instance.get()) manager->MissionComplete(0.025f);
  }
}

void _ads_manager::gamePause() {
  if (GameManager* manager = GameManager::_instance.get()) manager->GamePaused();
}

// ---------------------------------------------------------------- second network's listener

void _ads_manager::OnKavriAdsAdLoaded(const std::string& placement) {
  if (placement == _kavri_rewarded_PlaceHolder)
    _showAdReward = true;
  else if (placement == _kavri_interstitial_PlaceHolder)
    _showAd = true;
}

void _ads_manager::OnKavriAdsFailedToLoad(const std::string& placement, services::KavriLoadError error,
                                          const std::string&) {
  PrintStatus("Failed" + std::string(services::kavri_name(error)));
  if (!alive()) return;
  if (placement == _kavri_interstitial_PlaceHolder) {
    AdsClosed();
    _showAd = false;
  } else {
    _showAdReward = false;
    // Only the notice is switched here; whether the panel itself is visible stays as it was.
    show_reward_panel_notice(true);
  }
}

void _ads_manager::OnKavriAdsShowFailure(const std::string& placement, services::KavriShowError error,
                                         const std::string&) {
  PrintStatus(std::string(services::kavri_name(error)));
  if (!alive()) return;
  if (placement == _kavri_interstitial_PlaceHolder) {
    _showAd = false;
    AdsClosed();
  } else {
    _showAdReward = false;
    // No advert can be shown now: the player is told so (the panel was hidden when the show was asked for).
    show_no_video_notice();
  }
}

void _ads_manager::OnKavriAdsShowStart(const std::string&) {}

void _ads_manager::OnKavriAdsShowClick(const std::string&) {}

void _ads_manager::OnKavriAdsShowComplete(const std::string& placement, services::KavriShowCompletionState state) {
  if (!alive()) return;
  services::KavriAds* second = services::AdNetworks::second();
  if (placement == _kavri_interstitial_PlaceHolder) {
    AdsClosed();
    if (second) second->load(_kavri_interstitial_PlaceHolder, as_listener<services::KavriLoadListener>());
  } else if (placement == _kavri_rewarded_PlaceHolder) {
    if (state == services::KavriShowCompletionState::Completed) {
      // Only an advert watched to the end pays. GetReward takes what to pay from pending_reward,
      // not from this report.
      invoke(&_ads_manager::GetReward, 0.5f);
      if (second) second->load(_kavri_rewarded_PlaceHolder, as_listener<services::KavriLoadListener>());
    }
  }
  show_reward_panel(false);
}

}  // namespace game
