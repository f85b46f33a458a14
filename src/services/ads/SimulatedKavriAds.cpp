/*
 * Plays an advertising network without a real one: start-up, loads and shows are decided by rolls
 * and delays drawn from the shared AdSimulation. Control runs from initialize to load to show; a
 * successful load sets a flag for its placement, and a show needs that flag and clears it. Those
 * three calls lock the simulation first and return without a callback when it is gone. Listeners
 * are held weakly and locked only when called, so a destroyed one is skipped.
 */
#include "services/ads/SimulatedKavriAds.h"

#include "engine/text/Messages.h"
#include "services/ads/AdSimulation.h"

namespace services {
namespace {

// Turns an error name picked from the profile back into its enum value by comparing it with
// kavri_name of each candidate; a name that matches none becomes Unknown.
KavriLoadError load_error_named(const std::string& name) {
  for (auto e : {KavriLoadError::InitializeFailed, KavriLoadError::InternalError, KavriLoadError::InvalidArgument,
                 KavriLoadError::NoFill, KavriLoadError::Timeout})
    if (kavri_name(e) == name) return e;
  return KavriLoadError::Unknown;
}

KavriShowError show_error_named(const std::string& name) {
  for (auto e : {KavriShowError::NotInitialized, KavriShowError::NotReady, KavriShowError::VideoPlayerError,
                 KavriShowError::InvalidArgument, KavriShowError::NoConnection, KavriShowError::AlreadyShowing,
                 KavriShowError::InternalError})
    if (kavri_name(e) == name) return e;
  return KavriShowError::Unknown;
}

}  // namespace

// The result points into the simulation's own profile, so deferred callbacks lock the simulation
// before they use it; nullptr means the placement is neither of the two known names.
const AdKindBehaviour* SimulatedKavriAds::kind_of(const AdSimulation& sim, const std::string& placement) const {
  if (placement == kInterstitialPlacement) return &sim.profile().second.interstitial;
  if (placement == kRewardedPlacement) return &sim.profile().second.rewarded;
  return nullptr;
}

void SimulatedKavriAds::initialize(const std::string&, bool, std::weak_ptr<KavriInitializationListener> listener) {
  auto sim = sim_.lock();
  // init_started_ is not cleared on failure, so after a failed start another call does nothing and
  // its listener hears nothing.
  if (!sim || init_started_ || initialized_) return;
  init_started_ = true;
  const AdStartBehaviour& start = sim->profile().second.start;
  const bool fails = sim->roll(start.init_failure);
  sim->after(sim->uniform(start.init_min, start.init_max), [this, listener, fails] {
    // Set before the listener is looked up, so the network counts as started even when nobody is
    // left to tell.
    if (!fails) initialized_ = true;
    auto l = listener.lock();
    if (!l) return;
    if (fails)
      l->OnInitializationFailed(KavriInitializationError::InternalError, "simulated start-up failure");
    else
      l->OnInitializationComplete();
  });
}

void SimulatedKavriAds::load(const std::string& placement, std::weak_ptr<KavriLoadListener> listener) {
  auto sim = sim_.lock();
  if (!sim) return;
  const AdKindBehaviour* kind = kind_of(*sim, placement);
  auto fail = [sim, listener, placement](const AdKindBehaviour& k, KavriLoadError e, std::string message) {
    sim->emit(k, [listener, placement, e, message] {
      if (auto l = listener.lock()) l->OnKavriAdsFailedToLoad(placement, e, message);
    });
  };
  // An unknown placement has no behaviour of its own, so the interstitial's is borrowed to deliver
  // the failure.
  if (!kind) return fail(sim->profile().second.interstitial, KavriLoadError::InvalidArgument, "unknown placement");
  if (!initialized_) return fail(*kind, KavriLoadError::InitializeFailed, "the network has not started");
  const double answer = sim->load_answer(*kind);
  if (answer < 0.0) return;  // never answers
  std::weak_ptr<AdSimulation> weak = sim;
  sim->after(answer, [this, weak, kind, listener, placement] {
    auto s = weak.lock();
    if (!s) return;
    if (s->roll(kind->fill)) {
      // Set before the listener is told, so a show made from inside OnKavriAdsAdLoaded finds the
      // placement ready.
      loaded_[placement] = true;
      s->emit(*kind, [listener, placement] {
        if (auto l = listener.lock()) l->OnKavriAdsAdLoaded(placement);
      });
    } else {
      const KavriLoadError e = load_error_named(s->pick(kind->load_errors));
      s->emit(*kind, [listener, placement, e] {
        if (auto l = listener.lock()) l->OnKavriAdsFailedToLoad(placement, e, "simulated load failure");
      });
    }
  });
}

void SimulatedKavriAds::show(const std::string& placement, std::weak_ptr<KavriShowListener> listener) {
  auto sim = sim_.lock();
  if (!sim) return;
  const AdKindBehaviour* kind = kind_of(*sim, placement);
  const AdKindBehaviour& k = kind ? *kind : sim->profile().second.interstitial;
  // Captures by reference because it runs only inside show; the inner callback copies what it
  // needs, as it may run later.
  auto refuse = [&](KavriShowError e, std::string message) {
    sim->emit(k, [listener, placement, e, message] {
      if (auto l = listener.lock()) l->OnKavriAdsShowFailure(placement, e, message);
    });
  };
  if (!kind) return refuse(KavriShowError::InvalidArgument, "unknown placement");
  if (!initialized_) return refuse(KavriShowError::NotInitialized, "the network has not started");
  if (!loaded_[placement]) return refuse(KavriShowError::NotReady, "the placement has not loaded");
  // Each load pays for one attempt: the flag is spent here, so a refusal by the two checks below
  // also calls for a new load.
  loaded_[placement] = false;
  if (sim->overlay().showing()) return refuse(KavriShowError::AlreadyShowing, "another advert is showing");
  if (sim->roll(k.show_failure)) return refuse(show_error_named(sim->pick(k.show_errors)), "simulated show failure");

  std::weak_ptr<AdSimulation> weak = sim;
  AdOverlay::FullScreen screen;
  screen.rewarded = placement == kRewardedPlacement;
  screen.title = screen.rewarded ? engine::tr("advert", "Rewarded video") : engine::tr("advert", "Interstitial");
  screen.detail = placement;
  screen.seconds = k.show_seconds;
  screen.skippable = true;
  screen.skip_at = sim->skip_moment(k);
  screen.on_end = [weak, kind, listener, placement](AdOverlay::End end) {
    auto s = weak.lock();
    if (!s) return;
    // Any end other than Completed is reported as skipped.
    const auto state =
        end == AdOverlay::End::Completed ? KavriShowCompletionState::Completed : KavriShowCompletionState::Skipped;
    s->emit(*kind, [listener, placement, state] {
      if (auto l = listener.lock()) l->OnKavriAdsShowComplete(placement, state);
    });
  };
  sim->overlay().open(std::move(screen));
  sim->emit(k, [listener, placement] {
    if (auto l = listener.lock()) l->OnKavriAdsShowStart(placement);
  });
}

}  // namespace services
