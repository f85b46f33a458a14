// Scene objects: a name, a tag, an active flag of their own and one derived from
// their parents, ordered children, a transform and ordered components. The scene
// owns them; destruction is queued to the end of the frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace engine {

class Engine;
class Scene;

class SceneObject : public Lifetime, public std::enable_shared_from_this<SceneObject> {
 public:
  SceneObject(Engine& engine, std::string name);
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  bool compare_tag(std::string_view tag) const { return tag_ == tag; }

  // The object's own active flag.
  bool active_self() const { return active_self_; }
  // Active itself and all its parents (and not destroyed).
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  // Shows or hides the object and its children, running on_enable/on_disable as states change.
  void set_active(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  SceneObject* parent() const { return parent_; }
  size_t child_count() const { return children_.size(); }
  SceneObject& child(size_t i) const { return *children_[i]; }
  const std::vector<std::shared_ptr<SceneObject>>& children() const { return children_; }
  // Moves this object under `parent` (null: to the scene root). Keeps the world placement when asked.
  void set_parent(SceneObject* parent, bool keep_world_placement = true);
  // The first descendant with that name, depth first, inactive ones included; null if none.
  SceneObject* find_descendant(std::string_view name) const;
  // The direct child with that name, or null.
  SceneObject* find_child(std::string_view name) const;

  // Adds a component constructed from `args`. Its on_create runs at once when the object is
  // active and nothing is being built, at the end of the build otherwise, or at first activation.
  template <class T, class... Args>
  T& add_component(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  // The first component of type T (or derived), or null.
  template <class T>
  T* get_component() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && t->alive()) return t;
    return nullptr;
  }
  template <class T>
  void get_components(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && t->alive()) out.push_back(t);
  }
  // Components of type T on this object and its descendants, depth first.
  template <class T>
  void get_components_in_children(std::vector<T*>& out, bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    get_components(out);
    for (const auto& ch : children_) ch->get_components_in_children(out, include_inactive);
  }
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (auto* t = get_component<T>()) return t;
    for (const auto& ch : children_)
      if (auto* t = ch->get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
  }
  template <class T>
  T* get_component_in_parent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (auto* t = o->get_component<T>()) return t;
    return nullptr;
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  Engine& engine() const { return engine_; }
  // The scene holding this object's root; null while detached.
  Scene* scene() const;
  Ref<SceneObject> ref() { return Ref<SceneObject>(weak_from_this()); }

  // Queues this object and its children for destruction at the end of the frame.
  void destroy();
  bool destroy_pending() const { return destroy_pending_; }
  // Keeps this root object alive across scene loads.
  void keep_across_loads();

 private:
  friend class Scene;
  friend class Engine;
  void attach(std::shared_ptr<Component> c);
  void refresh_active(bool parent_active);
  void destroy_now();

  Engine& engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  bool destroy_pending_ = false;
  Transform transform_{*this};
  SceneObject* parent_ = nullptr;  // owner: parent's children_ hold this object
  Scene* scene_ = nullptr;         // set on root objects
  std::vector<std::shared_ptr<SceneObject>> children_;
  std::vector<std::shared_ptr<Component>> components_;
};

// Here rather than in Component.h: the frame loop asks every component every step.
inline bool Component::active_and_enabled() const {
  return enabled_ && alive() && object_ && object_->active_in_hierarchy();
}

}  // namespace engine
