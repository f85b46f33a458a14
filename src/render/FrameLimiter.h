// Holds the frame rate at a target when vsync does not (no display, a driver
// without swap control, or a target below the refresh rate) by sleeping out the
// rest of each frame's time slot.
#pragma once

#include <chrono>

namespace engine {

class FrameLimiter {
 public:
  // Frames per second; 0 or less for no limit.
  void set_target(int fps) { target_ = fps > 0 ? fps : 0; }
  int target() const { return target_; }
  // Sleeps until the current frame's slot ends. A frame that ran late starts a new schedule
  // instead of being followed by a burst of short ones.
  void wait();

 private:
  using Clock = std::chrono::steady_clock;
  int target_ = 60;
  Clock::time_point next_{};
};

}  // namespace engine
