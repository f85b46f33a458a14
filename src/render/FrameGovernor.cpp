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

FrameGovernor::FrameGovernor(double budget_ms) : budget_ms_(budget_ms), aim_ms_(budget_ms) {}

void FrameGovernor::set_aim(double ms) {
  aim_ms_ = std::clamp(ms, 0.0, budget_ms_);
  preset_step_ = 0;
}

void FrameGovernor::aim_at_need() { set_aim(last_median_ / 0.9); }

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
  last_median_ = median;
  const float before = scale_;
  const int step_before = preset_step_;
  if (median > aim_ms_) {
    // The pixel count goes with the square of the scale: aim under it in one or two steps.
    float wanted = scale_ * static_cast<float>(std::sqrt(aim_ms_ * 0.9 / median));
    scale_ = std::max(min_, snap(std::min(scale_ - kStepDown, wanted)));
    // At the smallest scale: a cheaper preset while Auto chooses, and later too while the aim keeps
    // half the budget spare (a heavier scene after a light one); the cheapest then takes all of it.
    if (before <= min_ + 1e-3f && (choosing_ || aim_ms_ < budget_ms_)) preset_step_ = -1;
  } else if (median < aim_ms_ * kRoom) {
    scale_ = std::min(max_, snap(scale_ + kStepUp));
    if (choosing_ && before >= max_ - 1e-3f && median < aim_ms_ * 0.5) preset_step_ = +1;
  }
  if (choosing_ && ++windows_ >= kChoiceWindows) choosing_ = false;
  if (scale_ != before) skip_ = 2;  // the new size's first frames reallocate
  return scale_ != before || preset_step_ != step_before;
}

AutoPick pick_preset(QualityPreset start, bool may_rise, double budget_ms, float min_scale, float max_scale,
                     const std::function<double(QualityPreset, float)>& frame_ms) {
  max_scale = std::max(min_scale, max_scale);
  double aim = budget_ms * 0.5;
  auto time = [&](int p) {
    const auto preset = static_cast<QualityPreset>(p);
    return AutoPick{preset, min_scale, aim, frame_ms(preset, min_scale), -1.0};
  };
  // Full scale is timed only for a preset that may stay.
  auto at_max = [&](AutoPick& t) {
    if (t.at_max_ms < 0.0) t.at_max_ms = max_scale <= min_scale ? t.at_min_ms : frame_ms(t.preset, max_scale);
    return t.at_max_ms;
  };
  const int low = static_cast<int>(QualityPreset::Low), high = static_cast<int>(QualityPreset::High);
  int p = std::clamp(static_cast<int>(start), low, high);
  AutoPick t = time(p);
  bool went_down = false;
  while (t.at_min_ms > aim && p > low) {
    t = time(--p);
    went_down = true;
  }
  if (t.at_min_ms > aim) aim = budget_ms;  // no room for headroom: the cheapest holds the budget
  while (may_rise && !went_down && p < high && t.at_min_ms <= aim && at_max(t) < aim * 0.5) {
    AutoPick up = time(p + 1);
    if (up.at_min_ms > aim) break;
    t = up;
    ++p;
  }
  t.aim_ms = aim;
  if (t.at_min_ms > aim || max_scale <= min_scale) return t;  // too slow already, or one scale only
  const double per_pixel =
      std::max(0.0, (at_max(t) - t.at_min_ms) / double(max_scale * max_scale - min_scale * min_scale));
  const double room = aim * 0.9 - (t.at_min_ms - per_pixel * double(min_scale * min_scale));
  t.scale = per_pixel <= 0.0 ? max_scale
                             : std::clamp(static_cast<float>(std::sqrt(std::max(room, 0.0) / per_pixel)), min_scale, max_scale);
  return t;
}

}  // namespace engine
