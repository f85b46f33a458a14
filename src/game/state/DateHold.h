// A stored date that lies too far ahead of the clock (the clock was moved back) is held
// at the latest date the rules allow, in memory only: writing the held date to the store
// would make a clock set right again pay a reward twice. The hold lasts for the run of
// the process and belongs to the stored text it was made for, so a new stored date (a
// claim, another store) starts afresh.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/WallClock.h"

namespace game {

class DateHold {
 public:
  using TimePoint = engine::WallClock::TimePoint;

  // The date to use for the stored text `stored`, which spells `date`: `date` itself while
  // it is no later than `latest`; otherwise the date held for this text, first `latest`,
  // and never later than `latest` (a clock moved back again holds it again).
  TimePoint apply(std::string_view stored, TimePoint date, TimePoint latest);
  // True when the last apply held the date.
  bool holding() const { return holding_ && made_in_ == generation_; }
  // Forgets every hold (a fresh run in the same process: tests, the monkey's restart).
  static void forget_all() { ++generation_; }

 private:
  static inline int generation_ = 0;
  int made_in_ = -1;
  std::string stored_;
  std::optional<TimePoint> until_;
  bool holding_ = false;
};

}  // namespace game
