/*
 * Paces frames against an absolute deadline that advances by one period per call, so small
 * oversleeps do not add up.
 */
#include "render/FrameLimiter.h"

#include <thread>

namespace engine {

void FrameLimiter::wait() {
  if (target_ <= 0) return;
  auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target_));
  auto now = Clock::now();
  // At 50 fps the period is 20 ms, so a call 25 ms past the deadline restarts from now.
  if (next_ == Clock::time_point{} || now > next_ + period) {
    next_ = now + period;
    return;
  }
  if (now < next_) std::this_thread::sleep_until(next_);
  next_ += period;
}

}  // namespace engine
