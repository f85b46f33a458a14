/*
 * Keeps the object tree, the derived active state and the component callbacks in step. A change of
 * active flag, parent or component list can lead to the engine's became-active and became-inactive
 * calls, walked from the object down to its children. Destruction has two stages: destroy() only
 * queues, and destroy_now() later runs the shutdown callbacks and clears the alive flags.
 */
#include "engine/SceneObject.h"

#include <algorithm>
#include <cassert>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace engine {

SceneObject::SceneObject(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

Scene* SceneObject::scene() const {
  const SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->scene_;
}

void SceneObject::set_active(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  // A root without a scene counts as having an inactive parent, so a detached object stays
  // inactive whatever its own flag says.
  bool parent_active = parent_ ? parent_->active_in_hierarchy_ : (scene() != nullptr);
  refresh_active(parent_active);
}

void SceneObject::refresh_active(bool parent_active) {
  bool now = parent_active && active_self_ && alive();
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  // Index loops: a step may add components or children.
  for (size_t i = 0; i < components_.size(); ++i) {
    auto c = components_[i];
    if (now)
      engine_.component_became_active(*c);
    else
      engine_.component_became_inactive(*c);
    // The nested call has already brought the components and children to the newer state; going on
    // would report the old one.
    if (active_in_hierarchy_ != now) return;  // the step itself flipped the object again
  }
  for (size_t i = 0; i < children_.size(); ++i) {
    auto ch = children_[i];
    ch->refresh_active(active_in_hierarchy_);
  }
}

void SceneObject::set_parent(SceneObject* parent, bool keep_world_placement) {
  if (parent == parent_) return;
  for (SceneObject* p = parent; p; p = p->parent_)
    assert(p != this && "set_parent: an object cannot become its own descendant");
  // Read before the links change, since world values are computed through parent_. Local scale is
  // left alone, so world size follows the new parent.
  Vec3 world_pos = transform_.position();
  Quat world_rot = transform_.rotation();
  std::shared_ptr<SceneObject> self;
  if (parent_) {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    // Holds the object alive between leaving the old list and entering the new one.
    self = *it;
    siblings.erase(it);
  } else if (scene_) {
    self = scene_->remove_root(this);
  } else {
    self = shared_from_this();
  }
  Scene* target_scene = parent ? nullptr : (scene_ ? scene_ : engine_.active_scene());
  parent_ = parent;
  if (parent)
    parent->children_.push_back(self);
  else if (target_scene)
    target_scene->add_root(self);
  if (keep_world_placement) transform_.set_position_and_rotation(world_pos, world_rot);
  refresh_active(parent ? parent->active_in_hierarchy_ : scene() != nullptr);
}

SceneObject* SceneObject::find_child(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name_ == name && c->alive()) return c.get();
  return nullptr;
}

// A child's subtree is searched before the next sibling: with children A (holding X) and X,
// looking for X gives the one under A.
SceneObject* SceneObject::find_descendant(std::string_view name) const {
  for (const auto& c : children_) {
    if (!c->alive()) continue;
    if (c->name_ == name) return c.get();
    if (auto* f = c->find_descendant(name)) return f;
  }
  return nullptr;
}

void SceneObject::attach(std::shared_ptr<Component> c) {
  c->object_ = this;
  components_.push_back(c);
  engine_.component_attached(*c);
  if (active_in_hierarchy_) engine_.component_became_active(*c);
}

void SceneObject::destroy() {
  if (destroy_pending_ || !alive()) return;
  destroy_pending_ = true;
  engine_.queue_destroy(*this);
}

void SceneObject::keep_across_loads() {
  if (parent_) {
    log("only root objects can be kept across scene loads: \"" + name_ + "\"");
    return;
  }
  engine_.kept_objects_adopt(*this);
}

void SceneObject::destroy_now() {
  if (!alive()) return;
  // Children first: their components see a live parent while they shut down.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->destroy_now();
  // This object's on_disable calls all finish before its first on_destroy, so a component shutting
  // down still finds its siblings undestroyed.
  for (auto& c : components_) {
    if (c->enabled_called_) {
      c->enabled_called_ = false;
      c->on_disable();
    }
  }
  for (auto& c : components_) {
    if (c->created_) c->on_destroy();
    engine_.routines().stop_owned_by(*c);
    engine_.invocations().cancel(*c);
    c->alive_ = false;
  }
  active_in_hierarchy_ = false;
  alive_ = false;
}

}  // namespace engine
