// A weighted sum of a few sines, all at phase 0 on the first sample, for the synthesised sounds and
// music: each sine turns by one complex multiplication a sample instead of a call to std::sin, the
// same wave at every sample (to about 1e-10 over a note) for a fraction of the cost.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

namespace engine {

class TurningSines {
 public:
  // A sine advancing `step` radians a sample; more than four are ignored.
  void add(double step, double weight) {
    if (count_ == waves_.size()) return;
    waves_[count_++] = {weight, 1.0, 0.0, std::cos(step), std::sin(step)};
  }
  // The sum at the current sample; then every sine moves on one sample.
  double next() {
    double v = 0.0;
    for (size_t k = 0; k < count_; ++k) {
      Wave& w = waves_[k];
      v += w.weight * w.sin;
      const double c = w.cos * w.step_cos - w.sin * w.step_sin;
      w.sin = w.sin * w.step_cos + w.cos * w.step_sin;
      w.cos = c;
    }
    return v;
  }

 private:
  struct Wave {
    double weight, cos, sin, step_cos, step_sin;
  };
  std::array<Wave, 4> waves_{};
  size_t count_ = 0;
};

}  // namespace engine
