// How the current level run stands, for the program's exit summary and for headless
// runs that end by themselves once a level's outcome panel has finished its work. The
// program owns it as one of the engine's systems; the level manager reports to it.
#pragma once

#include <string>

#include "engine/System.h"

namespace game {

class LevelRun : public engine::System {
 public:
  // True once the won panel has counted and added its coins, or the lost panel is shown.
  bool settled() const { return settled_; }
  void settle() { settled_ = true; }
  // Cleared when a level starts.
  void reset() {
    settled_ = false;
    stars = 0;
    touched.clear();
  }

  // A won level's stars (1..3), a lost one's touched kind ("cone"); 0 and empty before.
  int stars = 0;
  std::string touched;

 private:
  bool settled_ = false;
};

}  // namespace game
