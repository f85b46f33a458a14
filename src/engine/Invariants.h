// Rules the game states about itself, checked from outside after every frame by the
// drivers that play it at random (the monkey, soak tests). Each rule has a name and a
// check that returns an empty text while the rule holds, otherwise what is wrong. A check
// may keep state from one frame to the next (the last balance it saw). Scenes add their
// own rules where the game's rules are gathered (game/state/GameInvariants.h), so a driver
// covers a new screen without changes of its own.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Engine;

class Invariants {
 public:
  using Check = std::function<std::string(Engine&)>;
  struct Violation {
    std::string name;
    std::string message;
  };

  // Adds a rule; `name` says what must hold ("coins never below 0").
  void add(std::string name, Check check);
  // Runs every check in the order added; the first broken rule, or nothing.
  std::optional<Violation> check(Engine& engine);
  size_t size() const { return rules_.size(); }

 private:
  std::vector<std::pair<std::string, Check>> rules_;
};

}  // namespace engine
