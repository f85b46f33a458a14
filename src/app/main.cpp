// Marvane: a police-car parking game. The command line is the contract that tests,
// tools and demos drive; see app/CommandLine.h.
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameRun.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = app::parse_command_line(args);
  if (!parsed.ok()) {
    std::cerr << app::usage_error_line(parsed.error) << "\n";
    return 2;
  }
  if (parsed.options.help) {
    std::cout << app::usage_text();
    return 0;
  }
  if (parsed.options.version) {
    std::cout << "marvane " << MARVANE_VERSION << "\n";
    return 0;
  }
  return app::run_game(parsed.options, std::cout, std::cerr);
}
