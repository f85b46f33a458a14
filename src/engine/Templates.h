// Templates: prefabricated object trees loaded by path ("Levels/Level_12",
// "Cars/car4") and instantiated into the active scene. Loaders are registered by
// path prefix by the content layer; loaded templates are cached.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace engine {

class Engine;
class SceneObject;

class Template {
 public:
  virtual ~Template() = default;
  // Builds the object tree under `parent` (null: a root of the active scene), at the placement stored in the template.
  virtual SceneObject& build(Engine& engine, SceneObject* parent) const = 0;
  const std::string& path() const { return path_; }
  void set_path(std::string p) { path_ = std::move(p); }

 private:
  std::string path_;
};

using TemplateLoader = std::function<std::shared_ptr<const Template>(std::string_view path)>;

class Templates {
 public:
  // Loaders answer for paths that start with `prefix`; the longest matching prefix wins.
  void register_loader(std::string prefix, TemplateLoader loader);
  // The template at `path`, or null with one log line naming the path when it is missing or invalid.
  std::shared_ptr<const Template> load(std::string_view path);
  // Forgets cached templates (for tools that regenerate content).
  void clear_cache() { cache_.clear(); }

 private:
  std::map<std::string, TemplateLoader, std::less<>> loaders_;
  std::map<std::string, std::shared_ptr<const Template>, std::less<>> cache_;
};

}  // namespace engine
