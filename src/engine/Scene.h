// A loaded scene: a name, its index in the build order, and its root objects.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class SceneObject;

class Scene {
 public:
  Scene(Engine& engine, std::string name, int build_index);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  // Index in the build order; -1 for the scene of objects kept across loads.
  int build_index() const { return build_index_; }
  const std::vector<std::shared_ptr<SceneObject>>& roots() const { return roots_; }

  // The first active object with that name, depth first over the roots; null if none.
  SceneObject* find(std::string_view name) const;
  // Every active object carrying that tag.
  void find_with_tag(std::string_view tag, std::vector<SceneObject*>& out) const;

 private:
  friend class Engine;
  friend class SceneObject;
  void add_root(std::shared_ptr<SceneObject> o);
  std::shared_ptr<SceneObject> remove_root(SceneObject* o);

  Engine& engine_;
  std::string name_;
  int build_index_;
  std::vector<std::shared_ptr<SceneObject>> roots_;
};

}  // namespace engine
