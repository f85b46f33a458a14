// Marvane: a police-car parking game. The command line is the contract that tests,
// tools and demos drive; see app/CommandLine.h.
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/host/MainLoop.h"

int main(int argc, char** argv) {
  auto parsed = app::parse_command_line(app::program_arguments(argc, argv));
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
  return app::run_main_loop(parsed.options, std::cout, std::cerr);
}
