/*
 * Resolves a listener's method by name once, at wiring, and keeps the table entry, so raising the
 * event needs no lookup.
 */
#include "game/ads/NotificationEvent.h"

#include <string>

#include "engine/Log.h"

namespace game {

bool NotificationEvent::bind(engine::Component& target, std::string_view method) {
  const engine::MethodTable* table = target.methods();
  const engine::MethodEntry* entry = table ? table->find(method) : nullptr;
  // raise() passes an empty argument list, so an entry that expects an argument is refused.
  if (!entry || entry->arg_index != 0) {
    engine::log("cannot wire an advert notification to \"" + std::string(method) + "\": " +
                (table ? table->class_name() : std::string("the target")) + " has no such method without arguments");
    return false;
  }
  listeners_.push_back(Listener{target.ref(), entry});
  return true;
}

void NotificationEvent::raise() const {
  // A copy: a listener may wire or unload anything.
  auto listeners = listeners_;
  // A target destroyed since wiring resolves to null and is skipped.
  for (auto& l : listeners)
    if (engine::Component* t = l.target.get()) l.entry->call(*t, {});
}

}  // namespace game
