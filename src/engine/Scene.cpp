/*
 * Searches a scene's object trees and keeps its list of roots, changing each root's scene_ pointer
 * together with the list. Searches skip dead roots and test a parent before its children, and an
 * inactive object hides its whole subtree.
 */
#include "engine/Scene.h"

#include <algorithm>
#include <functional>

#include "engine/SceneObject.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name, int build_index)
    : engine_(engine), name_(std::move(name)), build_index_(build_index) {}

Scene::~Scene() = default;

namespace {
SceneObject* find_in(const SceneObject& o, std::string_view name) {
  if (!o.active_in_hierarchy()) return nullptr;
  if (o.name() == name) return const_cast<SceneObject*>(&o);
  for (const auto& c : o.children())
    if (auto* f = find_in(*c, name)) return f;
  return nullptr;
}
void tagged_in(const SceneObject& o, std::string_view tag, std::vector<SceneObject*>& out) {
  if (!o.active_in_hierarchy()) return;
  if (o.tag() == tag) out.push_back(const_cast<SceneObject*>(&o));
  for (const auto& c : o.children()) tagged_in(*c, tag, out);
}
}  // namespace

SceneObject* Scene::find(std::string_view name) const {
  for (const auto& r : roots_)
    if (r->alive())
      if (auto* f = find_in(*r, name)) return f;
  return nullptr;
}

// Appends to `out` without clearing it, so results from several scenes can be gathered in one
// list.
void Scene::find_with_tag(std::string_view tag, std::vector<SceneObject*>& out) const {
  for (const auto& r : roots_)
    if (r->alive()) tagged_in(*r, tag, out);
}

void Scene::add_root(std::shared_ptr<SceneObject> o) {
  o->scene_ = this;
  roots_.push_back(std::move(o));
}

std::shared_ptr<SceneObject> Scene::remove_root(SceneObject* o) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [o](const auto& r) { return r.get() == o; });
  if (it == roots_.end()) return nullptr;
  // This copy keeps the object alive through the erase, which may drop the last other reference.
  auto keep = *it;
  roots_.erase(it);
  keep->scene_ = nullptr;
  return keep;
}

}  // namespace engine
