// Marvane: a police-car parking game. The command line is the contract that tests,
// tools and demos drive; see app/CommandLine.h.
#include <iostream>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/CommandLine.h"
#include "app/host/MainLoop.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Blocks of 256 KiB and more (pictures while they are painted, sound while it is made, the
  // driver's buffers) always get pages of their own, given back when freed. Left to itself glibc
  // raises that bound to the largest block freed so far, and the next ones then stay in the heap.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  // Two heaps for every thread. Left to itself glibc gives each thread that allocates (the
  // driver's, the font and music workers) a heap of its own up to eight per core, and each keeps
  // what it once held; two cut the windowed peak by 1-3 MB with no slower frames.
  mallopt(M_ARENA_MAX, 2);
#endif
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
