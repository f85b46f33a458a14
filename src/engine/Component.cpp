/*
 * Carries out the component operations that need the owning object or its engine: delayed and
 * immediate method calls, their cancelling, and routines. A method is found in the class's table,
 * by name or by member key, and its argument type compared before it is scheduled or called. The
 * engine is reached through the owning object, so scheduling and cancelling need an attached
 * component.
 */
#include "engine/Component.h"

#include <cassert>

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"

namespace engine {

Transform& Component::transform() const { return object_->transform(); }

Engine& Component::engine() const { return object_->engine(); }

void Component::set_enabled(bool enabled) {
  // Setting the same value again stops here, so the engine hears only of real changes.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Without an owning object there is no engine to tell; the flag is just stored.
  if (object_) engine().component_enabled_changed(*this);
}

namespace {
const MethodEntry* lookup(const Component& c, std::string_view method, const MethodArg& arg) {
  const MethodTable* table = c.methods();
  const MethodEntry* entry = table ? table->find(method) : nullptr;
  if (!entry) {
    log("no method named \"" + std::string(method) + "\" on " + (table ? table->class_name() : "this component") +
        "; add it to the class's method table");
    return nullptr;
  }
  // The argument must hold exactly the type the entry was listed with; nothing is converted.
  if (entry->arg_index != arg.index()) {
    log("method \"" + std::string(method) + "\" of " + table->class_name() + " called with the wrong argument type");
    return nullptr;
  }
  return entry;
}
}  // namespace

bool Component::invoke(std::string_view method, float delay, MethodArg arg) {
  const MethodEntry* entry = lookup(*this, method, arg);
  if (!entry) return false;
  // The due time is absolute: a delay of 2 seconds asked for at game time 10 falls due at 12.
  engine().invocations().schedule(*this, *entry, engine().time().time() + delay, std::move(arg));
  return true;
}

// A null result can be passed straight on, as invoke_entry and cancel_entry both accept it.
const MethodEntry* Component::member_entry(const std::string& key) const {
  const MethodTable* table = methods();
  const MethodEntry* e = table ? table->find_member(key) : nullptr;
  assert(e && "list the method in the class's methods() table to invoke it");
  if (!e) log("a method invoked by member is not in its class's method table");
  return e;
}

bool Component::invoke_entry(const MethodEntry* entry, float delay, MethodArg arg) {
  if (!entry) return false;
  if (entry->arg_index != arg.index()) {
    log("method \"" + entry->name + "\" called with the wrong argument type");
    return false;
  }
  engine().invocations().schedule(*this, *entry, engine().time().time() + delay, std::move(arg));
  return true;
}

void Component::cancel_entry(const MethodEntry* entry) {
  if (entry) engine().invocations().cancel(*this, entry);
}

void Component::cancel_invoke() { engine().invocations().cancel(*this); }

void Component::cancel_invoke(std::string_view method) {
  const MethodTable* table = methods();
  // Unlike invoke, an unknown name is ignored here without a log line.
  if (const MethodEntry* e = table ? table->find(method) : nullptr) engine().invocations().cancel(*this, e);
}

bool Component::is_invoking(std::string_view method) const {
  const MethodTable* table = methods();
  const MethodEntry* e = table ? table->find(method) : nullptr;
  return e && engine().invocations().pending(*this, *e);
}

bool Component::call(std::string_view method, const MethodArg& arg) {
  const MethodEntry* entry = lookup(*this, method, arg);
  if (!entry) return false;
  entry->call(*this, arg);
  return true;
}

RoutineId Component::start_routine(Routine routine) {
  if (!routine) return 0;
  // The enabled flag is not tested, so a disabled component on an active object can still start a
  // routine.
  if (!object_ || !object_->active_in_hierarchy() || !alive()) {
    log("a routine cannot start on the inactive object \"" + (object_ ? object_->name() : std::string("?")) + "\"");
    return 0;
  }
  return engine().routines().start(*this, std::move(routine), engine().time());
}

void Component::stop_routine(RoutineId id) { engine().routines().stop(id); }

void Component::stop_all_routines() { engine().routines().stop_owned_by(*this); }

}  // namespace engine
