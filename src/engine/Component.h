// Components are the behaviours attached to scene objects. The engine calls their
// lifecycle steps in a fixed order each frame:
//   input -> first-frame steps -> physics steps (on_fixed_update, world step,
//   contact callbacks) -> on_update -> due timed invocations -> routines ->
//   on_late_update -> destruction -> requested scene load -> render.
// on_create runs when the object is created active (or at its first activation),
// after the whole template or scene it belongs to has been built; on_enable and
// on_disable whenever the component becomes, or stops being, active and enabled.
#pragma once

#include <memory>
#include <string_view>

#include "engine/Contact.h"
#include "engine/MethodTable.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {

class Engine;
class FieldTable;
class SceneObject;
class Transform;

using RoutineId = uint64_t;

class Component : public Lifetime, public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  ~Component() override = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;

  // The component's own enable flag.
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  // Enabled and its object active in the hierarchy, and not destroyed (inline in SceneObject.h).
  inline bool active_and_enabled() const;

  // A weak reference to this component, typed.
  template <class T = Component>
  Ref<T> ref() {
    return Ref<T>(std::static_pointer_cast<T>(shared_from_this()));
  }

  // The table of methods callable by name; null when the class offers none.
  virtual const MethodTable* methods() const { return nullptr; }
  // The table of fields a scene file may set; null when the class offers none.
  virtual const FieldTable* fields() const { return nullptr; }

  // Schedules the method named `method` after `delay` seconds of game time. Returns false
  // (and logs) when this class has no such method or the argument does not fit it.
  bool invoke(std::string_view method, float delay, MethodArg arg = {});
  // The same by member, as C++ names them: invoke(&GameManager::GamePauseAd, 0.0025f). The
  // method must be in the class's method table (asserted).
  template <class T, class F>
  bool invoke(F T::*fn, float delay, MethodArg arg = {}) {
    return invoke_entry(member_entry(member_key(fn)), delay, std::move(arg));
  }
  template <class T, class F>
  void cancel_invoke(F T::*fn) {
    cancel_entry(member_entry(member_key(fn)));
  }
  // Cancels every pending invocation of this component, or those of one method.
  void cancel_invoke();
  void cancel_invoke(std::string_view method);
  // True while an invocation of that method is pending.
  bool is_invoking(std::string_view method) const;
  // Calls the method named `method` now; false (and logs) when unknown or mistyped.
  bool call(std::string_view method, const MethodArg& arg = {});

  // The method table's entry of a member function; asserts (and in a release build logs and
  // returns null) when the table does not list it.
  const MethodEntry* member_entry(const std::string& key) const;
  bool invoke_entry(const MethodEntry* entry, float delay, MethodArg arg);
  void cancel_entry(const MethodEntry* entry);

  // Starts a routine owned by this component; it runs at once up to its first wait.
  // Returns 0 (and logs) when the object is inactive.
  RoutineId start_routine(Routine routine);
  void stop_routine(RoutineId id);
  // Stops every routine owned by this component.
  void stop_all_routines();

  // Lifecycle steps, overridden by behaviours.
  virtual void on_create() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void on_start() {}
  virtual void on_update() {}
  virtual void on_fixed_update() {}
  virtual void on_late_update() {}
  virtual void on_trigger_enter(const Contact&) {}
  virtual void on_trigger_exit(const Contact&) {}
  virtual void on_collision_enter(const Contact&) {}
  virtual void on_collision_exit(const Contact&) {}
  virtual void on_app_pause(bool /*paused*/) {}
  virtual void on_app_focus(bool /*focused*/) {}
  // The player's language changed (engine::retranslate): rewrite the texts this component wrote.
  virtual void on_language_changed() {}
  virtual void on_destroy() {}

 protected:
  // Data-only components (renderers, colliders, widgets) have no per-frame steps of their own:
  // they construct the base with this tag and the frame's walks skip them.
  struct DataOnly {};
  explicit Component(DataOnly) : frame_steps_(false) {}

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject* object_ = nullptr;
  bool frame_steps_ = true;  // the owner; a component never outlives its object
  bool enabled_ = true;
  bool created_ = false;
  bool enabled_called_ = false;  // on_enable ran and on_disable has not
  bool started_ = false;
  bool start_queued_ = false;
};

}  // namespace engine
