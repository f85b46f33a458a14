#include "services/ads/MainThreadDispatcher.h"

namespace services {

void MainThreadDispatcher::post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(fn));
}

int MainThreadDispatcher::run_pending() {
  {
    std::lock_guard lock(mutex_);
    running_.swap(queue_);
  }
  // Outside the lock: a continuation may post again; that waits for the next frame.
  const int n = static_cast<int>(running_.size());
  for (auto& fn : running_) fn();
  running_.clear();
  return n;
}

bool MainThreadDispatcher::has_pending() const {
  std::lock_guard lock(mutex_);
  return !queue_.empty();
}

}  // namespace services
