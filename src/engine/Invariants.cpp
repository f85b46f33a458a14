/*
 * Runs the game's rules in the order added and reports the first that fails.
 */
#include "engine/Invariants.h"

#include <utility>

namespace engine {

void Invariants::add(std::string name, Check check) { rules_.emplace_back(std::move(name), std::move(check)); }

std::optional<Invariants::Violation> Invariants::check(Engine& engine) {
  for (auto& [name, rule] : rules_) {
    std::string message = rule(engine);
    // Later rules are not run, so any state they keep stays as it was.
    if (!message.empty()) return Violation{name, std::move(message)};
  }
  return std::nullopt;
}

}  // namespace engine
