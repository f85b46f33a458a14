// Starting another program (the desktop's stand-ins for a phone's share targets, the address
// opener): on the desktop without a shell, reaped on a detached thread so the frame never waits;
// a page starts no programs, and opens an address (the desktop opener's argument vector,
// open_command) in a new browser tab itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace services {

// Starts `argv` (argv[0] looked up on PATH); true when it started. `on_exit` (may be empty) runs
// once, on any thread: when the program has ended, or at once when it could not start (logged).
bool start_program(const std::vector<std::string>& argv, std::function<void()> on_exit);

// Runs `work` on a thread of its own and returns once it has finished (a phone network's
// reporting thread); where there are no threads, on this one.
void run_on_other_thread(const std::function<void()>& work);

}  // namespace services
