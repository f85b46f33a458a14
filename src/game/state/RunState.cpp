/*
 * Restores the run's starting values, control mode and date holds together.
 */
#include "game/state/RunState.h"

#include "game/state/DateHold.h"
#include "vehicle/ControlMode.h"

namespace game {

void RunState::reset() {
  run_state = RunState{};
  engine::ControlMode::reset();
  DateHold::forget_all();
}

}  // namespace game
