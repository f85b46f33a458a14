/*
 * Wires a button's clicks and carries them out. Scene wiring comes in through the field table's
 * "onClick" entry, which hands each binding to bind; bind looks the method up by name once and
 * stores the found entry, so a click needs no lookup. A click runs these bindings first, in the
 * order they were added, then the listeners added in code.
 */
#include "engine/ui/Button.h"

#include <string>

#include "engine/FieldTable.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"

namespace engine {

bool Button::bind(Component& target, std::string_view method, MethodArg arg) {
  const MethodTable* table = target.methods();
  const MethodEntry* entry = table ? table->find(method) : nullptr;
  std::string where = " (button \"" + object().name() + "\")";
  if (!entry) {
    log("cannot bind a button to \"" + std::string(method) + "\": " +
        (table ? table->class_name() : std::string("the target")) + " has no such method" + where);
    return false;
  }
  // Compared here because click passes the stored argument on without checking its type again.
  if (entry->arg_index != arg.index()) {
    log("cannot bind a button to \"" + std::string(method) + "\": wrong argument type" + where);
    return false;
  }
  // The entry stays a plain pointer into the target's method table, so that table must outlive the
  // binding. The target is held by reference and skipped at click time once it is gone.
  bindings_.push_back(Binding{target.ref(), entry, std::move(arg)});
  return true;
}

void Button::click() {
  if (!interactable_ || !active_and_enabled()) return;
  // Copies: a listener may change the button's listeners or destroy its scene.
  auto bindings = bindings_;
  auto listeners = code_listeners_;
  for (auto& b : bindings)
    if (Component* t = b.target.get()) b.entry->call(*t, b.arg);
  for (auto& fn : listeners) fn();
}

}  // namespace engine

namespace engine {

const FieldTable* Button::fields() const {
  static const FieldTable table(
      "Button", {
                    FieldTable::custom("interactable", FieldType::Bool,
                                       [](Component& c, const FieldInput& in) {
                                         static_cast<Button&>(c).set_interactable(std::get<bool>(in.data));
                                       }),
                    FieldTable::field<Button>("chosen_color", &Button::chosen_color),
                    FieldTable::custom("onClick", FieldType::Bindings,
                                       [](Component& c, const FieldInput& in) {
                                         for (const auto& b : in.bindings)
                                           static_cast<Button&>(c).bind(*b.target, b.method, b.arg);
                                       }),
                });
  return &table;
}

}  // namespace engine
