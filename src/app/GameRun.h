// One run of the game as the command line asks for it, in three steps so that any main loop can
// drive it: `start` sets up the data directory, log, store, culture, analytics and the engine with
// its systems; `frame` runs one frame (windowed in real time, headless in fixed steps) until the
// run is over; `stop` saves, prints the exit summary line and takes everything down. The
// desktop's loop calls `frame` until it says stop; a browser calls it from its frame callback.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "app/CommandLine.h"

namespace engine {
class Engine;
}

namespace app {

class GameRun {
 public:
  // A run that started, or the exit code of one that ended in `start`: a usage error, no
  // window, or a tool run that needs no frames (--verify-levels, --verify-scenes).
  struct Started {
    std::unique_ptr<GameRun> run;
    int code = 0;
  };

  // Lines for the player go to `err`, the summary (and tool output) to `out`; both must outlive the run.
  static Started start(const Options& options, std::ostream& out, std::ostream& err);
  ~GameRun();

  // Runs one frame; false, without running one, once the run is over (its limits, a quit, a
  // signal, a settled level run).
  bool frame();
  // Commits what the store holds now (a page about to be hidden or closed); the run goes on.
  void save();
  // Saves, writes the screenshot and the figures asked for, prints the summary line and ends
  // the engine. Returns the exit code. Called once; the run is spent afterwards.
  int stop();

  const engine::Engine& engine() const;

 private:
  struct Parts;
  explicit GameRun(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

// Exit codes: 0 done, 1 a rule broken under --monkey, 2 a usage error (data directory, script
// file), 3 no usable window/GL (or no back ends for it) or no assets. Start, frames in a
// loop, stop.
int run_game(const Options& options, std::ostream& out, std::ostream& err);

// The exit summary of the engine's current state, as one JSON line; "saving" is false when the
// store cannot write or `storage_keeps` is false (the data folder keeps nothing past the run).
std::string summary_json(const engine::Engine& engine, double wall_seconds, bool storage_keeps = true);

// Game seconds after which any headless run ends.
inline constexpr double kHeadlessLimitSeconds = 600.0;

}  // namespace app
