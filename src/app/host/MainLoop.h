// The program's main loop, which differs by platform: the desktop starts the run and calls its
// frames in a loop until it ends; a browser calls each frame from its own frame callback (the
// page must keep running between frames) once the player's storage has been read.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace app {

// The program's arguments, without its name: argv on the desktop; in a browser the page's
// query string, each field one option ("?level=1&autopilot" is --level 1 --autopilot).
std::vector<std::string> program_arguments(int argc, char** argv);

// Runs the game as `options` ask and returns the exit code (app/GameRun.h). In a browser it
// returns at once and the page goes on; the exit code and summary line go to the console.
int run_main_loop(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace app
