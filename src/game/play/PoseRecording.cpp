/*
 * Keeps timed sets of poses in two flat arrays used as one ring: slot s holds its time in
 * times_[s] and its poses from s * parts_ on. Readers count from the oldest sample, and slot()
 * turns that count into a place in the ring.
 */
#include "game/play/PoseRecording.h"

#include <algorithm>
#include <cmath>

namespace game {

// One sample more than the intervals: 5 s at 60 per second needs 301 samples to span 300
// intervals. There is room for at least one.
PoseRecording::PoseRecording(size_t parts, float seconds, float samples_per_second)
    : parts_(parts),
      capacity_(std::max<size_t>(1, static_cast<size_t>(std::ceil(seconds * samples_per_second)) + 1)),
      interval_(samples_per_second > 0.0f ? 1.0f / samples_per_second : 0.0f),
      times_(capacity_),
      poses_(capacity_ * parts) {}

void PoseRecording::record(float time, std::span<const Pose> poses, bool always) {
  if (poses.size() != parts_) return;
  // A little slack, so frames of exactly the interval are all kept.
  if (!always && count_ > 0 && time - last_time() < interval_ * 0.999f) return;
  size_t at = 0;
  if (count_ < capacity_) {
    at = slot(count_);
    ++count_;
  } else {
    // When full, the oldest slot is overwritten and the next one becomes the oldest; after slot
    // 300 of 301 comes slot 0.
    at = first_;
    first_ = (first_ + 1) % capacity_;
  }
  times_[at] = time;
  std::copy(poses.begin(), poses.end(), poses_.begin() + static_cast<std::ptrdiff_t>(at * parts_));
}

void PoseRecording::clear() {
  first_ = 0;
  count_ = 0;
}

float PoseRecording::time_at(size_t i) const { return times_[slot(i)]; }

std::span<const Pose> PoseRecording::poses_at(size_t i) const {
  return std::span<const Pose>(poses_).subspan(slot(i) * parts_, parts_);
}

void PoseRecording::sample(float time, std::vector<Pose>& out) const {
  out.resize(parts_);
  if (empty()) return;
  // The last sample wins when several share a time (a loss in the first frame).
  if (time >= last_time() || time <= first_time()) {
    const auto held = poses_at(time >= last_time() ? count_ - 1 : 0);
    std::copy(held.begin(), held.end(), out.begin());
    return;
  }
  // At least two samples exist here, since a single one is both first and last and returned above.
  size_t after = 1;
  while (after < count_ - 1 && time_at(after) < time) ++after;
  const float t0 = time_at(after - 1), t1 = time_at(after);
  // Between samples at 1.0 and 1.2, time 1.05 gives k = 0.25. Equal times take the later sample
  // instead of dividing by zero.
  const float k = t1 > t0 ? std::clamp((time - t0) / (t1 - t0), 0.0f, 1.0f) : 1.0f;
  const auto a = poses_at(after - 1), b = poses_at(after);
  for (size_t p = 0; p < parts_; ++p) {
    out[p].position = glm::mix(a[p].position, b[p].position, k);
    out[p].rotation = glm::slerp(a[p].rotation, b[p].rotation, k);
  }
}

}  // namespace game
