// A parameterless event whose listeners are wired by the scene, by method name, like
// a button's: the advertising service raises its six ad notifications through it.
#pragma once

#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/MethodTable.h"
#include "engine/Ref.h"

namespace game {

class NotificationEvent {
 public:
  // Wires the method named `method` of `target` (no argument); false (logged) when it has none.
  bool bind(engine::Component& target, std::string_view method);
  // Calls every wired method whose component is still alive.
  void raise() const;
  size_t listener_count() const { return listeners_.size(); }

 private:
  struct Listener {
    engine::Ref<engine::Component> target;
    const engine::MethodEntry* entry;
  };
  std::vector<Listener> listeners_;
};

}  // namespace game
