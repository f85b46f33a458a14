/*
 * Gives back a stored date unchanged while it is within the limit, otherwise a held date.
 */
#include "game/state/DateHold.h"

#include <algorithm>

namespace game {

DateHold::TimePoint DateHold::apply(std::string_view stored, TimePoint date, TimePoint latest) {
  holding_ = date > latest;
  if (!holding_) return date;
  if (!until_ || stored_ != stored || made_in_ != generation_) {
    stored_ = std::string(stored);
    made_in_ = generation_;
    until_ = latest;
  }
  // Held 10, then latest 8, gives 8.
  until_ = std::min(*until_, latest);
  return *until_;
}

}  // namespace game
