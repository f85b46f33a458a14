// The launch's log line: each step's share and the whole.
#include <gtest/gtest.h>

#include "app/LaunchPhases.h"

namespace {

using app::LaunchPhases;
using std::chrono::microseconds;

TEST(LaunchPhasesTest, NamesEachStepWithItsOwnTimeAndTheWhole) {
  const LaunchPhases::Clock::time_point t0{};
  LaunchPhases launch(t0);
  EXPECT_EQ(launch.line(), "launch: 0 ms in all") << "nothing marked yet";
  launch.mark("store", t0 + microseconds(1400));
  launch.mark("window", t0 + microseconds(91600));
  launch.mark("first frame", t0 + microseconds(167000));
  // Each step's time is the gap since the mark before it: 91600 - 1400 = 90200 us gives 90 ms.
  // Steps become whole milliseconds separately, so 1 + 90 + 75 makes 166, not 167.
  EXPECT_EQ(launch.line(), "launch: store 1 ms, window 90 ms, first frame 75 ms, 167 ms in all");
}

}  // namespace
