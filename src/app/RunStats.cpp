/*
 * Keeps frame times in recording order and derives the benchmark figures from them on request,
 * adding the process's peak memory.
 */
#include "app/RunStats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace app {

// Picks the nearest rank without interpolating: for four frames, q = 0.5 gives 0.5 * 3 + 0.5 = 2,
// the third smallest time.
double RunStats::quantile(double q) const {
  if (frame_ms_.empty()) return 0.0;
  // nth_element reorders its input, so it works on a copy.
  std::vector<double> v = frame_ms_;
  size_t k = static_cast<size_t>(std::clamp(q, 0.0, 1.0) * static_cast<double>(v.size() - 1) + 0.5);
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

static double round3(double x) { return std::round(x * 1000.0) / 1000.0; }

std::string RunStats::bench_json(int draw_calls) const {
  nlohmann::ordered_json j;
  j["bench"]["frames"] = frames();
  j["bench"]["frame_ms"]["median"] = round3(quantile(0.5));
  j["bench"]["frame_ms"]["p99"] = round3(quantile(0.99));
  j["bench"]["draw_calls"] = draw_calls;
  j["bench"]["peak_rss_mb"] = std::round(peak_rss_mb() * 10.0) / 10.0;
  return j.dump();
}

double peak_rss_mb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

}  // namespace app
