/*
 * Keeps the history as a vector of references with the top at its back; an entry whose panel has
 * gone stays in place until pop lands on it.
 */
#include "game/menu/PanelHistory.h"

#include "engine/SceneObject.h"

namespace game {

void PanelHistory::start(const Panel& main) { panels_.assign(1, main); }

void PanelHistory::push(const Panel& panel) { panels_.push_back(panel); }

engine::SceneObject* PanelHistory::pop(const Panel& main) {
  if (panels_.size() <= 1) return nullptr;
  panels_.pop_back();
  if (engine::SceneObject* landed = panels_.back().get()) return landed;
  start(main);
  return main.get();
}

bool PanelHistory::holds(const engine::SceneObject* shown, std::span<engine::SceneObject* const> others) const {
  if (panels_.empty() || !shown || panels_.back().get() != shown || !shown->active_self()) return false;
  // Comparing objects rather than positions lets the shown panel appear more than once in the
  // history.
  for (const Panel& p : panels_)
    if (p && p.get() != shown && p->active_self()) return false;
  for (const engine::SceneObject* p : others)
    if (p && p != shown && p->active_self()) return false;
  return true;
}

}  // namespace game
