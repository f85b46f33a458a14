// The last few seconds of a level as poses: a fixed number of tracked parts (the car's
// body, its shell and wheels, any piece that moves), sampled at a steady rate into a ring
// buffer that keeps the latest seconds once full. Nothing is simulated again: a replay
// only puts the parts back where they were.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "engine/Math.h"

namespace game {

// A part's place and turn (in its parent's frame, as the recorder keeps them).
struct Pose {
  engine::Vec3 position{0.0f};
  engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool operator==(const Pose&) const = default;
};

class PoseRecording {
 public:
  // Room for `seconds` of samples at `samples_per_second`, of `parts` poses each.
  PoseRecording(size_t parts = 0, float seconds = 5.0f, float samples_per_second = 60.0f);

  // Adds the poses at game time `time`; skipped when it comes sooner than the sample
  // interval after the last one, unless `always` (the moment of a loss). `poses` holds
  // parts() poses. Once full, the oldest sample goes.
  void record(float time, std::span<const Pose> poses, bool always = false);
  void clear();

  size_t parts() const { return parts_; }
  size_t size() const { return count_; }
  size_t capacity() const { return capacity_; }
  bool empty() const { return count_ == 0; }
  // Sample i, 0 the oldest kept.
  float time_at(size_t i) const;
  std::span<const Pose> poses_at(size_t i) const;
  float first_time() const { return empty() ? 0.0f : time_at(0); }
  float last_time() const { return empty() ? 0.0f : time_at(count_ - 1); }
  // The poses at `time`, between the two samples around it (held at either end).
  void sample(float time, std::vector<Pose>& out) const;

 private:
  size_t slot(size_t i) const { return (first_ + i) % capacity_; }

  size_t parts_ = 0;
  size_t capacity_ = 1;
  float interval_ = 0.0f;
  size_t first_ = 0;
  size_t count_ = 0;
  std::vector<float> times_;
  std::vector<Pose> poses_;  // capacity_ x parts_
};

}  // namespace game
