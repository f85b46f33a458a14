/*
 * Hands the whole run to run_game and returns its result; the argument list omits argv[0].
 */
#include "app/host/MainLoop.h"

#include "app/GameRun.h"

namespace app {

std::vector<std::string> program_arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

int run_main_loop(const Options& options, std::ostream& out, std::ostream& err) {
  return run_game(options, out, err);
}

}  // namespace app
