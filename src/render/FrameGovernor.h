// Holds the frame to its aim (the budget, or half of it where Auto found the room): from each
// frame's busy time (the frame's work up to its swap, without the limiter's wait) it moves the 3D
// view's resolution scale in small steps, at most twice a second, and during Auto's first seconds
// asks for a cheaper or a richer preset when the scale alone cannot hold the aim or leaves much of
// it unused.
#pragma once

#include <array>
#include <functional>

#include "engine/graphics/GraphicsQuality.h"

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

  // What the frame is held to, at most the budget (the budget until set). Auto aims at half of it
  // where the machine leaves room, keeping the rest for busy moments, battery and heat. Clears the
  // preset step.
  void set_aim(double ms);
  double aim_ms() const { return aim_ms_; }
  // For the cheapest preset at its smallest scale, which cannot go lower: the aim rises to what its
  // last frames took, with a tenth to spare, at most the budget. The scale then stays where it is
  // instead of climbing into the headroom the aim was keeping. Clears the preset step.
  void aim_at_need();

  float scale() const { return scale_; }
  double budget_ms() const { return budget_ms_; }
  // -1: a cheaper preset is needed (while Auto chooses, or while the aim is under the budget), +1: a
  // richer one fits (while Auto chooses), 0: stay. Cleared by restart() and set_aim().
  int preset_step() const { return preset_step_; }
  // True while Auto still measures.
  bool choosing() const { return choosing_; }

  static constexpr int kWindow = 30;       // frames per decision
  static constexpr int kSkip = 20;         // frames ignored after a restart or a load
  static constexpr int kChoiceWindows = 8; // decisions Auto may take before it settles

 private:
  double budget_ms_;
  double aim_ms_;
  float scale_ = 1.0f, min_ = 0.5f, max_ = 1.0f;
  bool choosing_ = false;
  int preset_step_ = 0;
  int skip_ = kSkip;
  int windows_ = 0;
  int count_ = 0;
  double last_median_ = 0.0;
  std::array<double, kWindow> samples_{};
};

// Auto's choice before play, from frames drawn unseen while a scene loads.
struct AutoPick {
  QualityPreset preset = QualityPreset::Low;
  float scale = 0.5f;
  double aim_ms = 0.0;      // what the governor holds the frame to from here
  double at_min_ms = 0.0;   // the chosen preset's frame at the smallest scale
  double at_max_ms = -1.0;  // and at full scale (-1: not timed)
};

// Aims at half of `budget_ms`. From `start`: down while a preset misses the aim even at
// `min_scale`; when even the cheapest does, the aim is the whole budget and the cheapest stays.
// Up one (when `may_rise`) while the frame at `max_scale` leaves half the aim unused and the richer
// preset holds the aim at `min_scale`. The scale is where the chosen preset's frame takes 90 % of
// the aim, the frame taken as a fixed part plus one that grows with the pixels (the square of the
// scale). `frame_ms(preset, scale)` times one frame.
AutoPick pick_preset(QualityPreset start, bool may_rise, double budget_ms, float min_scale, float max_scale,
                     const std::function<double(QualityPreset, float)>& frame_ms);

}  // namespace engine
