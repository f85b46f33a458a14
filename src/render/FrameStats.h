// Frame timing for benchmarks and the debug overlay: the interval between presented
// frames and the time spent drawing (after glFinish when timing is on), over the
// last frames, with draw calls and the process's peak memory.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

struct FrameSummary {
  int frames = 0;
  double mean_ms = 0.0;
  double median_ms = 0.0;
  double p99_ms = 0.0;
  double max_ms = 0.0;
};

class FrameStats {
 public:
  // Keeps the last `capacity` frames.
  explicit FrameStats(size_t capacity = 1200);

  // Records one frame: milliseconds since the previous present, milliseconds spent drawing it.
  void add(double frame_ms, double render_ms, int draw_calls);
  void reset();
  // Present-to-present intervals (the first frame has none).
  FrameSummary frame_times() const;
  // Drawing times, including the wait for the GPU when timing is on.
  FrameSummary render_times() const;
  // Draw calls of the last frame.
  int draw_calls() const { return draw_calls_; }
  // Frames recorded since the last reset (not capped by the capacity).
  long frames() const { return frames_; }

  // Median, 99th percentile (nearest rank), mean and maximum of `samples_ms`.
  static FrameSummary summarize(std::vector<double> samples_ms);
  // The process's peak resident memory in kibibytes (getrusage).
  static long peak_rss_kb();

 private:
  size_t capacity_;
  std::vector<double> frame_ms_, render_ms_;
  size_t next_ = 0;
  long frames_ = 0;
  int draw_calls_ = 0;
};

}  // namespace engine
