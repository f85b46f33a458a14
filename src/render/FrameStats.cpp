/*
 * Collects frame timings in two growing sample lists and works out mean, median, 99th percentile
 * and maximum when asked. Summaries sort a copy, so the recorded order stays intact. Starting a
 * scene stores only the old scene's drawing-time summary, then empties both lists.
 */
#include "render/FrameStats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

// Ten minutes at 60 fps before the first growth: a benchmark's frames allocate nothing.
FrameStats::FrameStats() {
  frame_ms_.reserve(36000);
  render_ms_.reserve(36000);
}

void FrameStats::add(double frame_ms, double render_ms, int draw_calls) {
  draw_calls_ = draw_calls;
  // A scene's first interval would reach back into the previous scene, so it is dropped and
  // frame_ms_ stays one entry shorter.
  if (!render_ms_.empty()) frame_ms_.push_back(frame_ms);
  render_ms_.push_back(render_ms);
}

void FrameStats::start_scene(std::string next_scene) {
  if (!render_ms_.empty()) finished_.push_back({scene_, render_times(), draw_calls_});
  frame_ms_.clear();
  render_ms_.clear();
  draw_calls_ = 0;
  scene_ = std::move(next_scene);
}

void FrameStats::reset() {
  frame_ms_.clear();
  render_ms_.clear();
  finished_.clear();
  draw_calls_ = 0;
}

FrameSummary FrameStats::frame_times() const { return summarize(frame_ms_); }
FrameSummary FrameStats::render_times() const { return summarize(render_ms_); }

FrameSummary FrameStats::summarize(std::vector<double> s) {
  FrameSummary out;
  if (s.empty()) return out;
  std::sort(s.begin(), s.end());
  out.frames = static_cast<int>(s.size());
  out.mean_ms = std::accumulate(s.begin(), s.end(), 0.0) / double(s.size());
  size_t n = s.size();
  out.median_ms = n % 2 ? s[n / 2] : 0.5 * (s[n / 2 - 1] + s[n / 2]);
  // Nearest rank: 150 samples give ceil(148.5) = 149, so s[148]; one sample gives rank 1, so s[0].
  size_t rank = static_cast<size_t>(std::ceil(0.99 * double(n)));
  out.p99_ms = s[std::clamp<size_t>(rank, 1, n) - 1];
  out.max_ms = s.back();
  return out;
}

long FrameStats::peak_rss_kb() {
  rusage u{};
  if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
  return u.ru_maxrss;  // kibibytes on Linux
}

}  // namespace engine
