// The shared machinery of the two simulated advertising networks: a clock in real
// (unscaled) time, so adverts run on while the game stands still; events due at a
// time; the seeded random choices of the profile; the overlay a person sees; and the
// main-thread dispatcher, drained once per frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "services/ads/AdOverlay.h"
#include "services/ads/AdsProfile.h"
#include "services/ads/MainThreadDispatcher.h"

namespace engine {
class Engine;
}

namespace services {

class AdSimulation : public std::enable_shared_from_this<AdSimulation> {
 public:
  AdSimulation(engine::Engine& engine, AdsProfile profile, uint64_t seed, bool automatic_viewer);

  const AdsProfile& profile() const { return profile_; }
  AdOverlay& overlay() { return overlay_; }
  MainThreadDispatcher& dispatcher() { return dispatcher_; }

  // One frame: posted work, due events, the overlay's countdown.
  void tick(double real_seconds);
  // Real seconds since the simulation started.
  double now() const { return now_; }
  // Runs `fn` `seconds` from now, on the main thread during a later frame.
  void after(double seconds, std::function<void()> fn);
  // Runs `fn` after the kind's callback delay (0 unless the profile makes callbacks late).
  void emit(const AdKindBehaviour& kind, std::function<void()> fn);

  // Seeded random choices.
  bool roll(double share);
  double uniform(double lo, double hi);
  const std::string& pick(const std::vector<std::string>& choices);
  // When a load of this kind answers, in seconds; negative when it never does.
  double load_answer(const AdKindBehaviour& kind);
  // The automatic viewer's skip moment for a show of this kind, if it skips.
  std::optional<double> skip_moment(const AdKindBehaviour& kind);

 private:
  struct Event {
    double due;
    uint64_t seq;
    std::function<void()> fn;
  };
  AdsProfile profile_;
  std::mt19937_64 random_;
  AdOverlay overlay_;
  MainThreadDispatcher dispatcher_;
  double now_ = 0.0;
  uint64_t next_seq_ = 0;
  std::vector<Event> events_;
  std::vector<Event> due_;
};

}  // namespace services
