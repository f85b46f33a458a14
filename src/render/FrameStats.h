// Frame timing for benchmarks and the debug overlay: the interval between presented
// frames and the time spent drawing (after glFinish when timing is on), for every
// frame of the scene on screen, with draw calls and the process's peak memory. A
// scene load closes the scene's figures and starts new ones, so one scene's frames
// never mix with another's (the splash's with the menu's).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

struct FrameSummary {
  int frames = 0;
  double mean_ms = 0.0;
  double median_ms = 0.0;
  double p99_ms = 0.0;
  double max_ms = 0.0;
};

// One scene's figures, closed when the next scene loaded.
struct SceneFrames {
  std::string scene;
  FrameSummary render;
  int draw_calls = 0;  // of the scene's last frame
};

class FrameStats {
 public:
  FrameStats();

  // Records one frame: milliseconds since the previous present, milliseconds spent drawing it.
  void add(double frame_ms, double render_ms, int draw_calls);
  // Closes the figures of the scene shown so far (when it drew a frame) and starts `next_scene`'s.
  void start_scene(std::string next_scene);
  void reset();
  // Present-to-present intervals of the current scene (its first frame has none).
  FrameSummary frame_times() const;
  // Drawing times of the current scene, including the wait for the GPU when timing is on.
  FrameSummary render_times() const;
  // Draw calls of the last frame.
  int draw_calls() const { return draw_calls_; }
  // Frames recorded in the current scene.
  long frames() const { return static_cast<long>(render_ms_.size()); }
  const std::string& scene() const { return scene_; }
  // The scenes closed so far, oldest first.
  const std::vector<SceneFrames>& finished_scenes() const { return finished_; }

  // Median, 99th percentile (nearest rank), mean and maximum of `samples_ms`.
  static FrameSummary summarize(std::vector<double> samples_ms);
  // The process's peak resident memory in kibibytes (getrusage).
  static long peak_rss_kb();

 private:
  std::vector<double> frame_ms_, render_ms_;
  std::vector<SceneFrames> finished_;
  std::string scene_;
  int draw_calls_ = 0;
};

}  // namespace engine
