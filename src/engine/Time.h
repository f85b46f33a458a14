// Game time and its scale. Waits, invocations and physics run on scaled game time,
// so a time scale of 0 stops them all; unscaled time keeps running.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  // Seconds of game time since the previous frame (the fixed step inside physics steps).
  float delta() const { return in_fixed_step_ ? fixed_delta_ : delta_; }
  // Seconds of real time since the previous frame.
  float unscaled_delta() const { return unscaled_delta_; }
  // Game time since start, in seconds.
  double time() const { return time_; }
  // Real time since start, in seconds.
  double unscaled_time() const { return unscaled_time_; }
  // Multiplier of game time; 0 pauses, 1 is normal. Negative values are treated as 0.
  float time_scale() const { return time_scale_; }
  void set_time_scale(float s) { time_scale_ = s < 0.0f ? 0.0f : s; }
  // The physics step in game seconds (1/50 s).
  float fixed_delta() const { return fixed_delta_; }
  // Frames run since start.
  int64_t frame_count() const { return frame_count_; }
  // True while the physics steps of a frame run.
  bool in_fixed_step() const { return in_fixed_step_; }

 private:
  friend class Engine;
  float delta_ = 0.0f;
  float unscaled_delta_ = 0.0f;
  double time_ = 0.0;
  double unscaled_time_ = 0.0;
  float time_scale_ = 1.0f;
  float fixed_delta_ = 1.0f / 50.0f;
  double accumulator_ = 0.0;
  int64_t frame_count_ = 0;
  bool in_fixed_step_ = false;
};

}  // namespace engine
