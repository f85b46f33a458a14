// The level verifier behind --verify-levels A-B: each level runs headless in a fresh
// engine (the real physics, the real gameplay scene, the autopilot driving) with fixed
// 1/60 s frames until the car body wins or loses, or a time limit passes. Levels are
// spread over worker processes (engines and the game's run flags are process-global;
// host/Workers.h). Output: one line per failed level, in level order, e.g.
// "Level 7: failed: hit Cone_3 at 12.4 s" ("Level 7 (car 4): ..." when several cars
// drive), then exactly "N passed, M failed", counting each level in each car.
#pragma once

#include <iosfwd>
#include <string>

#include "services/ads/AdsProfile.h"
namespace engine {
class KeyValueStore;
}

namespace app {

struct VerifyOptions {
  int workers = 0;             // worker processes; 0: one per usable core, never more than levels
  double time_limit = 90.0;    // game seconds a level may take
  int car = 0;                 // the car driven, as its index (0 drives "Cars/car1")
  // A player's store: when set, every level drives its selected car wearing that car's
  // customisation keys instead of `car` as never customised (--verify-levels with --data-dir).
  const engine::KeyValueStore* player_store = nullptr;
  int last_car = -1;           // above `car`: every car from `car` to this one drives each level
  int step = 1;                // every step-th level of the range (the first, first + step, ...)
  bool gameplay_scene = true;  // the real gameplay scene; false: a bare scene with the same rules
  std::ostream* out = nullptr; // where the lines go; null: standard output
  services::AdsProfile ads = services::AdsProfile::demo();  // the simulated advertising networks
  unsigned long long seed = 1;  // seed of their random choices (plus the level number)
};

// What one level run came to.
struct LevelResult {
  int level = 0;
  int car = 0;
  bool passed = false;
  std::string reason;         // why it failed ("hit Cone_3 at 12.4 s", "timed out ..."); empty when passed
  double game_seconds = 0.0;  // game time when it was decided
  double wall_seconds = 0.0;  // real time the run took, building the level included
  double frame_seconds = 0.0; // real time spent in frames alone
  long long frames = 0;
};

// Runs one level in a fresh engine in this process (it changes the game's run flags).
LevelResult run_level(int level, const VerifyOptions& options);

// Verifies levels first..last (inclusive), prints the failures and the summary line;
// returns 0 when every level passed, 1 otherwise (2 for an empty or bad range).
int verify_levels(int first, int last, const VerifyOptions& options);

}  // namespace app
