// How the current level run stands, for the program's exit summary and for headless
// runs that end by themselves once a level's outcome panel has finished its work.
#pragma once

namespace game {

struct LevelRun {
  // Set once the won panel has counted and added its coins, or the lost panel is shown.
  static inline bool settled = false;
  // Cleared when a level starts.
  static void reset() { settled = false; }
};

}  // namespace game
