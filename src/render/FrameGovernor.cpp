#include "render/FrameGovernor.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kStepDown = 0.1f;
constexpr float kStepUp = 0.05f;
// Below this share of the budget a frame has room for more pixels.
constexpr double kRoom = 0.7;

float snap(float s) { return std::round(s * 20.0f) / 20.0f; }

}  // namespace

FrameGovernor::FrameGovernor(double budget_ms) : budget_ms_(budget_ms) {}

void FrameGovernor::restart(float scale, float min_scale, float max_scale, bool choosing) {
  min_ = min_scale;
  max_ = std::max(min_scale, max_scale);
  scale_ = std::clamp(snap(scale), min_, max_);
  choosing_ = choosing;
  preset_step_ = 0;
  windows_ = 0;
  settle();
}

void FrameGovernor::settle() {
  skip_ = kSkip;
  count_ = 0;
}

bool FrameGovernor::add(double busy_ms) {
  if (skip_ > 0) {
    --skip_;
    return false;
  }
  samples_[static_cast<size_t>(count_++)] = busy_ms;
  if (count_ < kWindow) return false;
  count_ = 0;
  std::nth_element(samples_.begin(), samples_.begin() + kWindow / 2, samples_.end());
  const double median = samples_[kWindow / 2];
  const float before = scale_;
  const int step_before = preset_step_;
  if (median > budget_ms_) {
    // The pixel count goes with the square of the scale: aim under the budget in one or two steps.
    float wanted = scale_ * static_cast<float>(std::sqrt(budget_ms_ * 0.9 / median));
    scale_ = std::max(min_, snap(std::min(scale_ - kStepDown, wanted)));
    if (choosing_ && before <= min_ + 1e-3f) preset_step_ = -1;
  } else if (median < budget_ms_ * kRoom) {
    scale_ = std::min(max_, snap(scale_ + kStepUp));
    if (choosing_ && before >= max_ - 1e-3f && median < budget_ms_ * 0.5) preset_step_ = +1;
  }
  if (choosing_ && ++windows_ >= kChoiceWindows) choosing_ = false;
  if (scale_ != before) skip_ = 2;  // the new size's first frames reallocate
  return scale_ != before || preset_step_ != step_before;
}

}  // namespace engine
