// The level verifier behind --verify-levels A-B: each level runs headless in a fresh
// engine (the real physics, the real gameplay scene, the autopilot driving) with fixed
// 1/60 s frames until the car body wins or loses, or a time limit passes. Levels are
// spread over worker processes (engines and the game's run flags are process-global;
// host/Workers.h). Output: one line per level, in level order: the stars the autopilot
// won, its time and how it stood in the bay ("Level 7: 3 stars in 12.42 s, 0.04 m off
// the centre line, 0.6 degrees"), or why it failed ("Level 7: failed: hit Cone_3 at
// 12.4 s"; "Level 7 (car 4): ..." when several cars drive), then a count of the stars
// and exactly "N passed, M failed", counting each level in each car.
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
  // Instead of the autopilot's path: from inside the middle of each of the lot's four edges
  // the car drives straight out at full gas; each run must end the level (a touch, or the
  // car leaving the lot) within edge_seconds, so no edge leaves a level playing for ever.
  bool lot_edges = false;
  double edge_seconds = 10.0;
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
  // A won level's stars and how the car stood in the bay (metres off the centre line, degrees off its axis).
  int stars = 0;
  double offset_m = 0.0;
  double angle_deg = 0.0;
  // A lost level's touched kind and the car's part, as the lost panel names them ("cone", "front bumper").
  std::string touched;
  std::string part;
};

// Runs one level in a fresh engine in this process (it changes the game's run flags);
// with options.lot_edges, its four edge runs, each in a fresh engine.
LevelResult run_level(int level, const VerifyOptions& options);
// The autopilot's run of one level along its reference path.
LevelResult run_path(int level, const VerifyOptions& options);

// Verifies levels first..last (inclusive), prints the failures and the summary line;
// returns 0 when every level passed, 1 otherwise (2 for an empty or bad range).
int verify_levels(int first, int last, const VerifyOptions& options);

}  // namespace app
