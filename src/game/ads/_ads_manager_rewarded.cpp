// Rewarded adverts of the advertising service and the granting of their rewards.
#include <charconv>
#include <utility>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/ads/_ads_manager.h"
#include "game/daily/DailyRewardsInterface.h"
#include "game/menu/CoinGrant.h"
#include "game/menu/MainMenu.h"
#include "game/play/GameManager.h"
#include "game/state/SaveData.h"
#include "services/ads/AdNetworks.h"

namespace game {
namespace {

// A reward amount in its shortest text form ("10", "2.5").
std::string amount_text(double amount) {
  char buffer[32];
  // to_chars writes no terminating zero, so the string is cut at result.ptr. The shortest form of
  // a double needs at most 24 characters, which fits the buffer.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, amount);
  return std::string(buffer, result.ptr);
}

// What the screen asking now offers for a watched advert.
std::optional<RewardRequest> reward_offered(int kind) {
  RewardRequest r;
  // A running level takes precedence over the menu, and `kind` is then ignored.
  if (GameManager* manager = GameManager::_instance.get()) {
    r.level = SaveData::_current_level_selected;
    r.level_manager = manager->ref<GameManager>();
    if (manager->win_stored() || SaveData::is_game_completed) {
      r.pays = RewardRequest::Pays::LevelDoubling;
      // The bonus is copied now, so it can still be paid after the level manager is gone.
      r.coins = manager->won_bonus();
    } else {
      r.pays = RewardRequest::Pays::LevelSkip;
    }
    return r;
  }
  if (MainMenu* menu = MainMenu::instance.get()) {
    r.menu = menu->ref<MainMenu>();
    // Kind 1 claims the calendar's day; any other value, such as 0 or 2, pays the 250 menu coins.
    if (kind == _ads_manager::kCalendarReward) {
      r.pays = RewardRequest::Pays::CalendarDay;
    } else {
      r.pays = RewardRequest::Pays::MenuCoins;
      r.coins = _ads_manager::kMenuRewardCoins;
    }
    return r;
  }
  return std::nullopt;
}

}  // namespace

void _ads_manager::ShowRewardedVideo(int kind) {
  reward = kind;
  // A new request replaces one still pending. With neither a level nor a menu present, this leaves
  // none: the advert may still be shown, but GetReward then pays nothing.
  pending_reward = reward_offered(kind);
  if (pending_reward) pending_reward->serial = ++reward_requests;
  // The first request of the run loads an advert without checking for one; later requests load
  // only when none is ready.
  if (!isInit) {
    RequestAndLoadRewardedAd();
    isInit = true;
  } else if (!rewardedAd || !rewardedAd->is_loaded()) {
    RequestAndLoadRewardedAd();
  }
  show_reward_panel_notice(false);
  show_reward_panel(true);
  // The panel stays up for two seconds, which gives the load time to finish before ShowREWARD
  // chooses a network.
  invoke(&_ads_manager::ShowREWARD, 2.0f);
}

// The first network's advert is preferred, then the second network's placement, and with neither
// the player gets the notice.
void _ads_manager::ShowREWARD() {
  if (rewardedAd && rewardedAd->is_loaded()) {
    rewardedAd->show();
    show_reward_panel(false);
    return;
  }
  _showAdReward = false;
  services::KavriAds* second = services::AdNetworks::second();
  if (!second) {
    show_no_video_notice();
    return;
  }
  show_reward_panel(false);
  // A failure may be reported at once; it shows the panel again with its notice.
  second->show(_kavri_rewarded_PlaceHolder, as_listener<services::KavriShowListener>());
}

void _ads_manager::show_no_video_notice() {
  show_reward_panel(true);
  show_reward_panel_notice(true);
  // A hide still due from an earlier notice is cancelled. Without this, a notice shown 1.5 s after
  // another would vanish after 0.5 s instead of 2 s.
  cancel_invoke(&_ads_manager::HideRewardPanel);
  invoke(&_ads_manager::HideRewardPanel, 2.0f);
}

void _ads_manager::HideRewardPanel() {
  show_reward_panel_notice(false);
  show_reward_panel(false);
}

void _ads_manager::RequestAndLoadRewardedAd() {
  PrintStatus("Requesting Rewarded ad.");
  services::AdNetwork* first = services::AdNetworks::first();
  // With no first network, rewardedAd keeps whatever it held before.
  if (!first) return;
  // The previous advert is not destroyed: its events still arrive.
  rewardedAd = first->create_rewarded(_rewardVideo_id);
  engine::Ref<_ads_manager> self = self_;
  rewardedAd->on_loaded = report("Reward ad loaded.", &_ads_manager::OnAdLoadedEvent);
  // report() makes a handler without arguments, so this wrapper takes the error and drops it; the
  // log line carries no error text.
  rewardedAd->on_failed_to_load = [fail = report("Reward ad failed to load.", &_ads_manager::OnAdFailedToLoadEvent)](
                                      const services::AdError&) { fail(); };
  rewardedAd->on_opening = [self] {
    // The panel is looked up by a static function, so it is hidden even if the service is gone by
    // now.
    show_reward_panel(false);
    PrintStatus("Reward ad opening.");
    if (auto* s = self.get()) s->OnAdOpeningEvent.raise();
  };
  rewardedAd->on_failed_to_show =
      report_error("Reward ad failed to show with error: ", &_ads_manager::OnAdFailedToShowEvent);
  rewardedAd->on_closed = report("Reward ad closed.", &_ads_manager::OnAdClosedEvent);
  // The reward hangs on this event, not on closing, so an advert closed early pays nothing. The
  // network's own amount is only logged.
  rewardedAd->on_earned = [self](const services::AdReward& r) {
    _ads_manager* s = self.get();
    if (s) s->invoke("GetReward", 0.5f);
    PrintStatus("User earned Reward ad reward: " + amount_text(r.amount));
    if (s) s->OnUserEarnedRewardEvent.raise();
  };
  rewardedAd->on_impression = report("Reward ad recorded an impression.");
  rewardedAd->on_paid = [](const services::AdValue& v) {
    PrintStatus(paid_line("Rewarded ad received a paid event.", v));
  };
  rewardedAd->load(CreateAdRequest());
}

void _ads_manager::GetReward() {
  if (!pending_reward) {
    PrintStatus("A reward was earned with nothing asked for; nothing is paid.");
    return;
  }
  // The request is taken out before anything is paid, so two earned reports for one request pay
  // once: the second finds none and returns above.
  const RewardRequest r = *std::exchange(pending_reward, std::nullopt);
  ++rewards_granted;
  GameManager* asker = r.level_manager.get();
  switch (r.pays) {
    case RewardRequest::Pays::MenuCoins:
      grant_coins(r.coins, nullptr);
      break;
    case RewardRequest::Pays::CalendarDay:
      // Both the calendar and the very menu that asked must still exist; a menu opened since then
      // does not count.
      if (DailyRewardsInterface* calendar = DailyRewardsInterface::instance.get(); calendar && r.menu) {
        calendar->GetRewradAD();
      } else {
        PrintStatus("No daily rewards calendar to claim the prize from.");
        return;
      }
      break;
    case RewardRequest::Pays::LevelSkip:
      // The unlock is the reward; going on to the next level only from the lost panel that asked.
      if (asker && !asker->leaving())
        asker->Reward1();
      else
        GameManager::store_skip(r.level);
      break;
    case RewardRequest::Pays::LevelDoubling:
      // While the level manager lives, it does the doubling itself. Once the level has been left,
      // the coins stored with the request are granted directly: a bonus of 300 at the time of
      // asking pays 300.
      if (asker) {
        asker->Reward2();
      } else {
        PrintStatus("The doubled coins of level " + std::to_string(r.level) + " are paid after it was left.");
        grant_coins(r.coins, nullptr);
      }
      break;
  }
}

void _ads_manager::ShowRewardedAd() {
  if (rewardedAd)
    rewardedAd->show();
  else
    PrintStatus("Rewarded ad is not ready yet.");
}

// No request is recorded here; if this advert completes, GetReward pays whatever request is
// pending at that time.
void _ads_manager::ShowKavriRewardAd() {
  _showAdReward = false;
  if (services::KavriAds* second = services::AdNetworks::second())
    second->show(_kavri_rewarded_PlaceHolder, as_listener<services::KavriShowListener>());
}

void _ads_manager::RequestAndLoadRewardedInterstitialAd() {
  PrintStatus("Requesting Rewarded Interstitial ad.");
  services::AdNetwork* first = services::AdNetworks::first();
  if (!first) return;
  engine::Ref<_ads_manager> self = self_;
  // This advert exists only once it has loaded, so its handlers are attached inside the callback
  // rather than before the load.
  first->load_rewarded_interstitial(
      _rewardInterstitialVideo_id, CreateAdRequest(),
      [self](std::shared_ptr<services::RewardedInterstitialAd> ad, std::optional<services::AdError> error) {
        // A failed load leaves an advert loaded earlier in place.
        if (error) {
          PrintStatus("Rewarded Interstitial ad load failed with error: " + error->message);
          return;
        }
        _ads_manager* s = self.get();
        if (!s || !ad) return;
        // The service keeps the advert from here until it is dismissed or fails to present. Either
        // event clears the pointer, and another load is needed before the next show.
        s->rewardedInterstitialAd = ad;
        PrintStatus("Rewarded Interstitial ad loaded.");
        ad->on_presented = [] { PrintStatus("Rewarded Interstitial ad presented."); };
        ad->on_dismissed = [self] {
          PrintStatus("Rewarded Interstitial ad dismissed.");
          if (auto* s2 = self.get()) s2->rewardedInterstitialAd.reset();
        };
        ad->on_failed_to_present = [self](const services::AdError& e) {
          PrintStatus("Rewarded Interstitial ad failed to present with error: " + e.message);
          if (auto* s2 = self.get()) s2->rewardedInterstitialAd.reset();
        };
        ad->on_paid = [](const services::AdValue& v) {
          PrintStatus(paid_line("Rewarded Interstitial ad received a paid event.", v));
        };
        ad->on_impression = [] { PrintStatus("Rewarded Interstitial ad recorded an impression."); };
      });
}

void _ads_manager::ShowRewardedInterstitialAd() {
  if (!rewardedInterstitialAd) {
    PrintStatus("Rewarded Interstitial ad is not ready yet.");
    return;
  }
  // The earned reward is only logged; pending_reward is not touched and no coins are granted.
  rewardedInterstitialAd->show(
      [](const services::AdReward& r) { PrintStatus("Rewarded Interstitial ad Rewarded : " + amount_text(r.amount)); });
}

}  // namespace game
