// The component classes a scene file may name, each with how to add it to an object
// and a sample instance whose field and method tables the loader checks against, and
// the code-built parts (groups of widgets whose layout belongs to a lower layer) a file
// may place by name.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/SceneObject.h"

namespace engine {

class Engine;

struct ComponentClass {
  std::string name;
  std::function<Component&(SceneObject&)> add;
  // Never attached to an object: only its tables and dynamic type are asked for.
  std::shared_ptr<Component> sample;
};

class ComponentClasses {
 public:
  using PartBuilder = std::function<void(Engine&, SceneObject& parent)>;

  // Lets files name T as `name`.
  template <class T>
  void add(std::string name) {
    ComponentClass c;
    c.name = name;
    c.add = [](SceneObject& o) -> Component& { return o.add_component<T>(); };
    c.sample = std::make_shared<T>();
    classes_[std::move(name)] = std::move(c);
  }
  // Lets files build the part `name` under an object ("parts": ["DriveControls"]).
  void add_part(std::string name, PartBuilder build) { parts_[std::move(name)] = std::move(build); }

  // The class of that name, or null.
  const ComponentClass* find(std::string_view name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : &it->second;
  }
  const PartBuilder* find_part(std::string_view name) const {
    auto it = parts_.find(name);
    return it == parts_.end() ? nullptr : &it->second;
  }
  const std::map<std::string, ComponentClass, std::less<>>& classes() const { return classes_; }

 private:
  std::map<std::string, ComponentClass, std::less<>> classes_;
  std::map<std::string, PartBuilder, std::less<>> parts_;
};

}  // namespace engine
