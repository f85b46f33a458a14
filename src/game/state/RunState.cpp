#include "game/state/RunState.h"

#include "vehicle/ControlMode.h"

namespace game {

void RunState::reset() {
  run_state = RunState{};
  engine::ControlMode::reset();
}

}  // namespace game
