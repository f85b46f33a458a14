// Hands work from any thread to the engine's main loop: post() may be called from
// any thread, run_pending() runs what was posted, on the main thread, once per frame.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace services {

class MainThreadDispatcher {
 public:
  // Queues `fn` for the next run_pending(). Thread-safe.
  void post(std::function<void()> fn);
  // Runs everything posted before this call, in order (main thread only); returns how many ran.
  int run_pending();
  // True while something waits to run. Thread-safe.
  bool has_pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
  std::vector<std::function<void()>> running_;
};

}  // namespace services
