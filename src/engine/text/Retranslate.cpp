#include "engine/text/Retranslate.h"

#include <functional>

#include "engine/Engine.h"
#include "engine/ui/Text.h"

namespace engine {

void retranslate(Engine& engine) {
  std::vector<Ref<Component>> behaviours;
  std::function<void(SceneObject&)> visit = [&](SceneObject& o) {
    for (const auto& c : o.components()) {
      if (!c->alive()) continue;
      if (auto* t = dynamic_cast<Text*>(c.get()))
        t->retranslate();
      else
        behaviours.push_back(c->ref());
    }
    for (const auto& child : o.children()) visit(*child);
  };
  engine.for_each_root(visit);
  // After the widgets, so a component that composes a text from a widget's message sees the new one;
  // through references, as a component may destroy others while it rewrites.
  for (auto& r : behaviours)
    if (Component* c = r.get()) c->on_language_changed();
}

}  // namespace engine
