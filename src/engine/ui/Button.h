// A button. Click listeners wired by the scene (by method name, checked when bound)
// are kept apart from listeners added in code, which remove_listeners clears.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/MethodTable.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

// A button's settings; bindings are made with bind() or by a scene file's "onClick".
struct ButtonDef {
  bool interactable = true;
};

class Button : public PointerHandler {
 public:
  Button() : PointerHandler(DataOnly{}) {}
  explicit Button(const ButtonDef& def) : PointerHandler(DataOnly{}), interactable_(def.interactable) {}
  bool interactable() const override { return interactable_; }
  void set_interactable(bool b) { interactable_ = b; }

  // The colour of the button's own image while it is not interactable because it is the current
  // choice (the shop's variant on preview, the open tab). Transparent, the default: a button that
  // is not interactable is unavailable and drawn greyed.
  Vec4 chosen_color{0.0f};
  bool shows_choice() const { return !interactable_ && chosen_color.w > 0.0f; }

  // Wires a click to the method named `method` of `target` with `arg`. False (logged) when the
  // target's class has no such method or it takes another argument.
  bool bind(Component& target, std::string_view method, MethodArg arg = {});
  // Adds a listener in code.
  void add_listener(std::function<void()> fn) { code_listeners_.push_back(std::move(fn)); }
  // Removes the listeners added in code; scene wiring stays.
  void remove_listeners() { code_listeners_.clear(); }
  size_t scene_binding_count() const { return bindings_.size(); }
  size_t listener_count() const { return code_listeners_.size(); }

  // Runs the scene wiring, then the code listeners, when the button is interactable and active.
  void click();
  void on_click(const PointerEvent&) override { click(); }
  // "interactable" and "onClick" (the scene wiring).
  const FieldTable* fields() const override;

 private:
  struct Binding {
    Ref<Component> target;
    const MethodEntry* entry;
    MethodArg arg;
  };
  bool interactable_ = true;
  std::vector<Binding> bindings_;
  std::vector<std::function<void()>> code_listeners_;
};

}  // namespace engine
