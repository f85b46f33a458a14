// One run of the game as the command line asks for it: sets up the data directory,
// log, store, culture, analytics and the engine with its systems, drives the frames
// (windowed or headless) and prints the exit summary line.
#pragma once

#include <iosfwd>
#include <string>

#include "app/CommandLine.h"

namespace engine {
class Engine;
}

namespace app {

// Exit codes: 0 done, 1 a rule broken under --monkey, 2 a usage error (data directory, script
// file), 3 no usable window/GL (or
// no back-end module for it) or no assets.
int run_game(const Options& options, std::ostream& out, std::ostream& err);

// The exit summary of the engine's current state, as one JSON line.
std::string summary_json(const engine::Engine& engine, double wall_seconds);

// Game seconds after which any headless run ends.
inline constexpr double kHeadlessLimitSeconds = 600.0;

}  // namespace app
