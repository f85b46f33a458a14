// Holds the frame budget: from each frame's busy time (the frame's work up to its swap,
// without the limiter's wait) it moves the 3D view's resolution scale in small steps, at most
// twice a second, and during Auto's first seconds asks for a cheaper or a richer preset when
// the scale alone cannot hold the budget or leaves much of it unused.
#pragma once

#include <array>

namespace engine {

class FrameGovernor {
 public:
  // `budget_ms`: what a frame may take (a little under 1/60 s).
  explicit FrameGovernor(double budget_ms = 14.5);

  // Starts over at `scale` within [min_scale, max_scale]; `choosing` lets it ask for preset steps
  // (Auto's first seconds). The first frames after a restart (uploads, a new scene) are skipped.
  void restart(float scale, float min_scale, float max_scale, bool choosing);
  // Skips the next few frames (a scene load) without forgetting the scale.
  void settle();
  // One frame's busy time. True when the scale or the preset step changed.
  bool add(double busy_ms);

  float scale() const { return scale_; }
  // -1: a cheaper preset is needed, +1: a richer one fits, 0: stay. Cleared by restart().
  int preset_step() const { return preset_step_; }
  // True while Auto still measures.
  bool choosing() const { return choosing_; }

  static constexpr int kWindow = 30;       // frames per decision
  static constexpr int kSkip = 20;         // frames ignored after a restart or a load
  static constexpr int kChoiceWindows = 8; // decisions Auto may take before it settles

 private:
  double budget_ms_;
  float scale_ = 1.0f, min_ = 0.5f, max_ = 1.0f;
  bool choosing_ = false;
  int preset_step_ = 0;
  int skip_ = kSkip;
  int windows_ = 0;
  int count_ = 0;
  std::array<double, kWindow> samples_{};
};

}  // namespace engine
