#include "render/FrameLimiter.h"

#include <thread>

#include "render/host/VideoDriver.h"

namespace engine {

void FrameLimiter::wait() {
  // A browser calls each frame at the display's rate; sleeping there would only stall the page.
  if (target_ <= 0 || host_paces_frames()) return;
  auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target_));
  auto now = Clock::now();
  if (next_ == Clock::time_point{} || now > next_ + period) {
    next_ = now + period;
    return;
  }
  if (now < next_) std::this_thread::sleep_until(next_);
  next_ += period;
}

}  // namespace engine
