/*
 * Plays the first advertising network: answers to start-up, loads and shows are drawn from the
 * profile's shares and delays. Loads of advert objects go through simulate_load, and full-screen
 * shows through show_refusal and then present, which puts a screen on the shared overlay. Time,
 * chance and event delivery belong to the AdSimulation, which is held weakly, so adverts that
 * outlive it go quiet. Queued closures hold the advert strongly, so it survives until its pending
 * events are delivered. A full-screen advert is good for one show; the next needs a new load.
 */
#include "services/ads/SimulatedAdNetwork.h"

#include "engine/text/Messages.h"
#include "services/ads/AdSimulation.h"
#include "services/host/Programs.h"

namespace services {
namespace {

// 1250 micros are 0.00125 of the currency unit, reported for each paid event here.
const AdValue kPaid{"USD", 1250};
const AdReward kReward{"coins", 10.0};

// Calls an event slot of `ad` if it is filled.
template <class Ad, class Base, class Slot, class... Args>
void fire(const std::shared_ptr<Ad>& ad, Slot Base::*slot, const Args&... args) {
  // The slot is looked up at delivery, so a handler set or cleared after load() or show() still
  // counts.
  if (auto& fn = static_cast<Base&>(*ad).*slot) fn(args...);
}

// A load of any first-network advert: answers after the profile's latency (or never),
// filled or failed by the profile's fill share. `live` tells whether the answer still counts.
template <class Ad>
void simulate_load(const std::shared_ptr<AdSimulation>& sim, const AdKindBehaviour& kind, std::shared_ptr<Ad> ad,
                   std::function<bool()> live, std::function<void()> filled, std::function<void(const AdError&)> failed) {
  // A negative answer time stands for silence: neither `filled` nor `failed` will run, so the
  // caller must not count on a reply.
  const double answer = sim->load_answer(kind);
  if (answer < 0.0) return;  // a load that never answers
  std::weak_ptr<AdSimulation> weak = sim;
  // The simulation is held weakly, so a waiting answer does not keep it alive; the advert is held
  // strongly, so the game may drop its pointer and still get the event. `kind` is a reference and
  // is read after the lock has succeeded.
  sim->after(answer, [weak, &kind, ad, live, filled, failed] {
    auto s = weak.lock();
    if (!s || !live()) return;
    // The fill is rolled when the answer falls due, and not at all for a load that no longer
    // counts. `filled` runs without delay and must emit its own events.
    if (s->roll(kind.fill)) {
      filled();
    } else {
      AdError e{s->pick(kind.load_errors)};
      // `live` is asked again on delivery, because the advert may be destroyed or reloaded during
      // the callback delay.
      s->emit(kind, [ad, live, failed, e] {
        if (live()) failed(e);
      });
    }
  });
}

// The failure of a full-screen show, or nothing when the show may go ahead.
std::optional<AdError> show_refusal(AdSimulation& sim, const AdKindBehaviour& kind, bool loaded) {
  // The order matters: the random failure is rolled last, so it applies just to shows that could
  // otherwise go ahead.
  if (!loaded) return AdError{"The advert has not loaded."};
  if (sim.overlay().showing()) return AdError{"Another full-screen advert is showing."};
  if (sim.roll(kind.show_failure)) return AdError{sim.pick(kind.show_errors)};
  return std::nullopt;
}

// Puts a full-screen advert in front. Every report reaches the advert after the kind's
// callback delay: `opened` at once, `earned` when a rewarded countdown is over, `ended`
// when it closes (even if the advert was destroyed meanwhile).
void present(AdSimulation& sim, const AdKindBehaviour& kind, std::string title, std::string unit, bool rewarded,
             std::function<void()> opened, std::function<void()> earned, std::function<void()> ended) {
  std::weak_ptr<AdSimulation> weak = sim.shared_from_this();
  // Wraps a report so that calling it queues the report with the kind's delay. The test of `fn`
  // lets a caller pass nullptr, as interstitials do for `earned`.
  auto later = [weak, &kind](std::function<void()> fn) {
    return [weak, &kind, fn] {
      if (auto s = weak.lock(); s && fn) s->emit(kind, fn);
    };
  };
  AdOverlay::FullScreen screen;
  screen.title = std::move(title);
  screen.detail = std::move(unit);
  screen.seconds = kind.show_seconds;
  screen.rewarded = rewarded;
  // Only rewarded adverts can be skipped, so only they ask for a skip moment; an interstitial runs
  // its full countdown.
  screen.skippable = rewarded;
  if (rewarded) screen.skip_at = sim.skip_moment(kind);
  screen.on_countdown_done = later(std::move(earned));
  // The way the advert ended is ignored: `ended` is reported for a skip as for a normal close, and
  // the reward hangs on the countdown callback alone.
  screen.on_end = [end = later(std::move(ended))](AdOverlay::End) { end(); };
  // Callers must have passed show_refusal first, as the result of open() is not looked at here.
  sim.overlay().open(std::move(screen));
  sim.emit(kind, std::move(opened));
}

// A banner that appears on the overlay as soon as a load fills, unless it was hidden or destroyed
// before. Its widget stays up across reloads until hide() or destroy() removes it.
class SimBanner : public BannerView, public std::enable_shared_from_this<SimBanner> {
 public:
  SimBanner(std::weak_ptr<AdSimulation> sim, std::string unit, AdSize size, AdAnchor anchor)
      : sim_(std::move(sim)), unit_(std::move(unit)), size_(size), anchor_(anchor) {}

  void load(const AdRequest&) override {
    auto sim = sim_.lock();
    if (!sim || destroyed_) return;
    const auto& kind = sim->profile().first.banner;
    // A newer load makes older ones stale. After two calls in a row the counter is 2, so the
    // answer to load 1 finds 1 != 2 and is dropped without an event.
    const int generation = ++generation_;
    auto self = shared_from_this();
    simulate_load<SimBanner>(
        sim, kind, self, [self, generation] { return !self->destroyed_ && self->generation_ == generation; },
        [self, &kind] {
          auto s = self->sim_.lock();
          if (!s) return;
          self->loaded_ = true;
          // The widget goes up when the load fills, while on_loaded follows after the callback
          // delay, so the banner can be visible before the game hears of it.
          self->put_on_screen(*s);
          s->emit(kind, [self] {
            if (self->destroyed_) return;
            fire(self, &BannerView::on_loaded);
            fire(self, &BannerView::on_paid, kPaid);
          });
        },
        [self](const AdError& e) { fire(self, &BannerView::on_failed_to_load, e); });
  }

  // Nothing resets hidden_, so later loads of this banner still report their events but draw
  // nothing.
  void hide() override {
    hidden_ = true;
    take_off_screen();
  }

  // Also makes waiting load answers stale, since their `live` test reads destroyed_. Calling it
  // twice does no harm, as take_off_screen() returns when there is no widget.
  void destroy() override {
    destroyed_ = true;
    take_off_screen();
  }

 private:
  void put_on_screen(AdSimulation& sim) {
    // A widget already up is kept, so a second filled load does not add another.
    if (hidden_ || destroyed_ || widget_) return;
    // The overlay's tap handler gets a weak pointer, so the widget does not keep its banner alive.
    std::weak_ptr<SimBanner> weak = weak_from_this();
    // A tap opens the advertiser's page and comes back at once.
    widget_ = sim.overlay().add_banner(size_, anchor_, unit_, [weak] {
      if (auto self = weak.lock(); self && !self->destroyed_) {
        fire(self, &BannerView::on_opening);
        fire(self, &BannerView::on_closed);
      }
    });
  }
  void take_off_screen() {
    if (!widget_) return;
    // If the simulation has ended there is no overlay to tell, but the handle is cleared all the
    // same.
    if (auto sim = sim_.lock()) sim->overlay().remove_banner(widget_);
    widget_ = 0;
  }

  std::weak_ptr<AdSimulation> sim_;
  std::string unit_;
  AdSize size_;
  AdAnchor anchor_;
  int generation_ = 0;
  // The overlay's handle of the drawn banner; 0 means none is on screen.
  int widget_ = 0;
  bool loaded_ = false;
  bool hidden_ = false;
  bool destroyed_ = false;
};

// Goes from load to show and back: a filled load sets loaded_, and show() uses it up. Once
// destroyed it cannot be loaded or shown again.
class SimInterstitial : public InterstitialAd, public std::enable_shared_from_this<SimInterstitial> {
 public:
  SimInterstitial(std::weak_ptr<AdSimulation> sim, std::string unit) : sim_(std::move(sim)), unit_(std::move(unit)) {}

  void load(const AdRequest&) override {
    auto sim = sim_.lock();
    if (!sim || destroyed_) return;
    const auto& kind = sim->profile().first.interstitial;
    auto self = shared_from_this();
    // There is no generation counter as in the banner: with two loads in flight, both answers are
    // reported.
    simulate_load<SimInterstitial>(
        sim, kind, self, [self] { return !self->destroyed_; },
        [self, &kind] {
          auto s = self->sim_.lock();
          if (!s) return;
          s->emit(kind, [self] {
            if (self->destroyed_) return;
            // Set in the delayed step together with on_loaded, so is_loaded() turns true just when
            // the game is told.
            self->loaded_ = true;
            fire(self, &InterstitialAd::on_loaded);
          });
        },
        [self](const AdError& e) { fire(self, &InterstitialAd::on_failed_to_load, e); });
  }

  bool is_loaded() const override { return loaded_ && !destroyed_; }

  void show() override {
    auto sim = sim_.lock();
    if (!sim) return;
    const auto& kind = sim->profile().first.interstitial;
    auto self = shared_from_this();
    // Read before the flag is cleared. Clearing comes ahead of the refusal check, so a refused
    // show uses up the load too and the game has to load again.
    const bool loaded = is_loaded();
    loaded_ = false;
    if (auto refusal = show_refusal(*sim, kind, loaded)) {
      sim->emit(kind, [self, e = *refusal] { fire(self, &InterstitialAd::on_failed_to_show, e); });
      return;
    }
    // The three opening events arrive in one step, in this order. There is no reward, hence the
    // nullptr.
    present(
        // TRANSLATORS: the kind of a full-screen test advert, over its picture; the ad unit's id follows.
        *sim, kind, engine::tr("advert", "Interstitial"), unit_, false,
        [self] {
          fire(self, &InterstitialAd::on_opening);
          fire(self, &InterstitialAd::on_impression);
          fire(self, &InterstitialAd::on_paid, kPaid);
        },
        nullptr, [self] { fire(self, &InterstitialAd::on_closed); });
  }

  // Leaves an advert that is already showing on the overlay; its on_closed still arrives.
  void destroy() override {
    destroyed_ = true;
    loaded_ = false;
  }

 private:
  std::weak_ptr<AdSimulation> sim_;
  std::string unit_;
  bool loaded_ = false;
  bool destroyed_ = false;
};

// Works like the interstitial but has no destroyed state, so its load answers always count while
// the simulation lives. on_earned comes from the finished countdown and on_closed from the end of
// the advert, so a skipped advert gives on_closed without on_earned.
class SimRewarded : public RewardedAd, public std::enable_shared_from_this<SimRewarded> {
 public:
  SimRewarded(std::weak_ptr<AdSimulation> sim, std::string unit) : sim_(std::move(sim)), unit_(std::move(unit)) {}

  void load(const AdRequest&) override {
    auto sim = sim_.lock();
    if (!sim) return;
    const auto& kind = sim->profile().first.rewarded;
    auto self = shared_from_this();
    simulate_load<SimRewarded>(
        sim, kind, self, [] { return true; },
        [self, &kind] {
          auto s = self->sim_.lock();
          if (!s) return;
          s->emit(kind, [self] {
            self->loaded_ = true;
            fire(self, &RewardedAd::on_loaded);
          });
        },
        [self](const AdError& e) { fire(self, &RewardedAd::on_failed_to_load, e); });
  }

  bool is_loaded() const override { return loaded_; }

  void show() override {
    auto sim = sim_.lock();
    if (!sim) return;
    const auto& kind = sim->profile().first.rewarded;
    auto self = shared_from_this();
    const bool loaded = loaded_;
    // One load pays for one attempt, whether the show goes ahead or is refused.
    loaded_ = false;
    if (auto refusal = show_refusal(*sim, kind, loaded)) {
      sim->emit(kind, [self, e = *refusal] { fire(self, &RewardedAd::on_failed_to_show, e); });
      return;
    }
    present(
        *sim, kind, engine::tr("advert", "Rewarded video"), unit_, true,
        [self] {
          fire(self, &RewardedAd::on_opening);
          fire(self, &RewardedAd::on_impression);
          fire(self, &RewardedAd::on_paid, kPaid);
        },
        [self] { fire(self, &RewardedAd::on_earned, kReward); }, [self] { fire(self, &RewardedAd::on_closed); });
  }

 private:
  std::weak_ptr<AdSimulation> sim_;
  std::string unit_;
  bool loaded_ = false;
};

// Created once its load has filled, so it has no load() or loaded flag; shown_ alone limits it to
// one show.
class SimRewardedInterstitial : public RewardedInterstitialAd,
                                public std::enable_shared_from_this<SimRewardedInterstitial> {
 public:
  SimRewardedInterstitial(std::weak_ptr<AdSimulation> sim, std::string unit)
      : sim_(std::move(sim)), unit_(std::move(unit)) {}

  void show(std::function<void(const AdReward&)> earned) override {
    auto sim = sim_.lock();
    if (!sim) return;
    const auto& kind = sim->profile().first.rewarded_interstitial;
    auto self = shared_from_this();
    // A second show() finds `fresh` false and is refused with the same text as an advert that has
    // not loaded.
    const bool fresh = !shown_;
    shown_ = true;
    if (auto refusal = show_refusal(*sim, kind, fresh)) {
      sim->emit(kind, [self, e = *refusal] { fire(self, &RewardedInterstitialAd::on_failed_to_present, e); });
      return;
    }
    present(
        *sim, kind, engine::tr("advert", "Rewarded interstitial"), unit_, true,
        [self] {
          fire(self, &RewardedInterstitialAd::on_presented);
          fire(self, &RewardedInterstitialAd::on_impression);
          fire(self, &RewardedInterstitialAd::on_paid, kPaid);
        },
        [earned] {
          if (earned) earned(kReward);
        },
        [self] { fire(self, &RewardedInterstitialAd::on_dismissed); });
  }

 private:
  std::weak_ptr<AdSimulation> sim_;
  std::string unit_;
  bool shown_ = false;
};

}  // namespace

// Takes effect once: a repeated call, or one after the simulation has ended, returns without
// calling its `done`.
void SimulatedAdNetwork::initialize(InitCallback done) {
  auto sim = sim_.lock();
  if (!sim || init_started_) return;
  init_started_ = true;
  const AdStartBehaviour& start = sim->profile().first.start;
  // Success or failure is settled here, at the call; just the report waits. With the flaky profile
  // that is a 20% chance of failure, told after 0.2 to 2.0 seconds.
  const AdInitStatus status{!sim->roll(start.init_failure)};
  sim->after(sim->uniform(start.init_min, start.init_max), [this, done, status, other_thread = start.init_on_other_thread] {
    // Set for a failed start-up as well, and before `done` runs, so the callback already sees
    // initialized() as true.
    initialized_ = true;
    if (!done) return;
    if (other_thread) {
      // Reported from the network's own thread, as a phone's network does; joined at once so
      // that a seeded run repeats frame for frame.
      run_on_other_thread([&] { done(status); });
    } else {
      done(status);
    }
  });
}

// Creating an advert neither loads nor draws anything; the ad unit's id serves as the text shown
// on the overlay.
std::shared_ptr<BannerView> SimulatedAdNetwork::create_banner(const std::string& ad_unit, AdSize size,
                                                               AdAnchor anchor) {
  return std::make_shared<SimBanner>(sim_, ad_unit, size, anchor);
}

std::shared_ptr<InterstitialAd> SimulatedAdNetwork::create_interstitial(const std::string& ad_unit) {
  return std::make_shared<SimInterstitial>(sim_, ad_unit);
}

std::shared_ptr<RewardedAd> SimulatedAdNetwork::create_rewarded(const std::string& ad_unit) {
  return std::make_shared<SimRewarded>(sim_, ad_unit);
}

// The advert object is made here on a fill, and `done` gets either the advert or an error. Where
// the profile lets a load go unanswered, `done` is not called at all.
void SimulatedAdNetwork::load_rewarded_interstitial(const std::string& ad_unit, const AdRequest&,
                                                    RewardedInterstitialCallback done) {
  auto sim = sim_.lock();
  if (!sim || !done) return;
  const auto& kind = sim->profile().first.rewarded_interstitial;
  const double answer = sim->load_answer(kind);
  if (answer < 0.0) return;
  std::weak_ptr<AdSimulation> weak = sim;
  sim->after(answer, [weak, &kind, ad_unit, done] {
    auto s = weak.lock();
    if (!s) return;
    if (s->roll(kind.fill)) {
      auto ad = std::make_shared<SimRewardedInterstitial>(weak, ad_unit);
      // The closure owns the new advert until it is delivered; after that it lives as long as the
      // receiver keeps it.
      s->emit(kind, [ad, done] { done(ad, std::nullopt); });
    } else {
      AdError e{s->pick(kind.load_errors)};
      s->emit(kind, [done, e] { done(nullptr, e); });
    }
  });
}

// Ask for it each time rather than keep the reference, as the answer changes when the simulation
// ends.
MainThreadDispatcher& SimulatedAdNetwork::dispatcher() {
  if (auto sim = sim_.lock()) return sim->dispatcher();
  return idle_dispatcher_;
}

// Calls `done` before returning, without the callback delay of the adverts. An empty result means
// the inspector has opened, not that it was closed.
void SimulatedAdNetwork::open_ad_inspector(std::function<void(std::optional<AdError>)> done) {
  auto sim = sim_.lock();
  if (!sim) {
    if (done) done(AdError{"The network has stopped."});
    return;
  }
  AdOverlay::FullScreen screen;
  // TRANSLATORS: the test adverts' inspector screen, and whether the advert network has started.
  screen.title = engine::tr("advert", "Ad inspector");
  screen.detail = initialized_ ? engine::tr("advert", "network started") : engine::tr("advert", "network starting");
  // No countdown, so the inspector can be closed at once.
  screen.seconds = 0.0;
  if (!sim->overlay().open(std::move(screen))) {
    if (done) done(AdError{"Another full-screen view is showing."});
    return;
  }
  if (done) done(std::nullopt);
}

}  // namespace services
