// Runs numbered jobs over worker processes, so a run that changes process-wide state (an engine,
// the game's run flags) can run many at once: on the desktop forked workers, one per core the
// process may use unless told, take the next job from a shared counter and send each result back
// as one line through a pipe; a page has no processes and runs them one after another in itself.
#pragma once

#include <functional>
#include <string>

namespace app {

// Runs `job(i)` for each i in 0..count-1 (`workers` at once, 0 for one per usable core, never
// more than jobs) and hands each returned line (no newline inside, at most 400 bytes) to
// `result` in this process, in the order they finish. Returns an empty string, or why the
// workers could not start (one line). A worker that dies loses its remaining results.
std::string run_workers(int count, int workers, const std::function<std::string(int)>& job,
                        const std::function<void(const std::string&)>& result);

}  // namespace app
