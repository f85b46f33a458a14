// Frame-time figures of a run: median and 99th percentile of the frames' work, and
// the process's peak memory.
#pragma once

#include <string>
#include <vector>

namespace app {

class RunStats {
 public:
  RunStats() { frame_ms_.reserve(1 << 16); }
  void add_frame_ms(double ms) { frame_ms_.push_back(ms); }
  size_t frames() const { return frame_ms_.size(); }
  // The q-quantile (0..1) of the recorded frame times, ms; 0 with none.
  double quantile(double q) const;
  // The "--bench" line: {"bench":{"frames":N,"frame_ms":{"median":..,"p99":..},"draw_calls":D,"peak_rss_mb":M}}
  std::string bench_json(int draw_calls) const;

 private:
  std::vector<double> frame_ms_;
};

// Peak resident memory of this process, MB.
double peak_rss_mb();

}  // namespace app
