// The game's own rules, as checks a random driver runs after every frame (see
// engine/Invariants.h). Each scene's rules are added here, next to the others, so the
// monkey and the soak tests check a new screen as soon as it exists.
#pragma once

#include "engine/Invariants.h"

namespace game {

// Adds every rule of the game to `invariants`; each keeps its own state from frame to frame.
void add_game_invariants(engine::Invariants& invariants);

}  // namespace game
