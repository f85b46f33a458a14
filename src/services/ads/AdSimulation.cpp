/*
 * Drives the simulated networks from one clock that tick() advances. Posted work runs first, then
 * the events whose time has come, then the overlay, so an advert opened by an event already counts
 * that frame's time. The random choices share one seeded generator, so the order of calls affects
 * what each one draws.
 */
#include "services/ads/AdSimulation.h"

#include <algorithm>

namespace services {

AdSimulation::AdSimulation(engine::Engine& engine, AdsProfile profile, uint64_t seed, bool automatic_viewer)
    : profile_(std::move(profile)), random_(seed ^ 0x5eedad5ULL), overlay_(engine, automatic_viewer) {}

void AdSimulation::tick(double real_seconds) {
  now_ += real_seconds;
  dispatcher_.run_pending();
  // Events scheduled while these run wait for the next frame.
  auto split = std::stable_partition(events_.begin(), events_.end(), [this](const Event& e) { return e.due > now_; });
  // Due events are moved out before running because one of them may call after(), which grows
  // events_. Equal times run in the order they were scheduled.
  due_.assign(std::make_move_iterator(split), std::make_move_iterator(events_.end()));
  events_.erase(split, events_.end());
  std::sort(due_.begin(), due_.end(), [](const Event& a, const Event& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (auto& e : due_) e.fn();
  due_.clear();
  overlay_.tick(real_seconds);
}

void AdSimulation::after(double seconds, std::function<void()> fn) {
  events_.push_back(Event{now_ + std::max(0.0, seconds), next_seq_++, std::move(fn)});
}

// Each callback draws its own delay, so with a callback_delay of 0.5 a second event given 0.1 can
// overtake a first given 0.4.
void AdSimulation::emit(const AdKindBehaviour& kind, std::function<void()> fn) {
  after(kind.callback_delay > 0.0 ? uniform(0.0, kind.callback_delay) : 0.0, std::move(fn));
}

bool AdSimulation::roll(double share) {
  if (share <= 0.0) return false;
  if (share >= 1.0) return true;
  return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < share;
}

double AdSimulation::uniform(double lo, double hi) {
  if (hi <= lo) return lo;
  return std::uniform_real_distribution<double>(lo, hi)(random_);
}

const std::string& AdSimulation::pick(const std::vector<std::string>& choices) {
  static const std::string kUnknown = "UNKNOWN";
  if (choices.empty()) return kUnknown;
  return choices[std::uniform_int_distribution<size_t>(0, choices.size() - 1)(random_)];
}

double AdSimulation::load_answer(const AdKindBehaviour& kind) {
  if (roll(kind.never_answers)) return -1.0;
  return uniform(kind.load_min, kind.load_max);
}

// A show_seconds of 3 gives a moment between 0.2 and 2.7, before the countdown ends.
std::optional<double> AdSimulation::skip_moment(const AdKindBehaviour& kind) {
  if (!roll(kind.skipped)) return std::nullopt;
  return uniform(0.2, std::max(0.3, kind.show_seconds * 0.9));
}

}  // namespace services
