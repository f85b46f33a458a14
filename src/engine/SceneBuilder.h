// Checks a scene description against the component classes and builds it. check()
// expands the pooled lists, then looks up every class, field, value, reference, clip,
// binding and part; only a scene that passes is built, so a faulty file never leaves a
// half-built scene behind. build() creates the objects, adds the components, sets
// their fields (references resolved against what was built), and finally applies the
// active and enabled flags.
#pragma once

#include <string>
#include <vector>

#include "engine/ComponentClasses.h"
#include "engine/SceneDescription.h"

namespace engine {

class AudioClips;
class Engine;

class SceneBuilder {
 public:
  // `clips` resolves clip fields; null refuses every clip name.
  SceneBuilder(const ComponentClasses& classes, const AudioClips* clips) : classes_(classes), clips_(clips) {}

  // Expands pooled lists into `scene` and checks it. False with error() set to
  // "field '<path>': <problem>" at the first problem.
  bool check(SceneDescription& scene);
  const std::string& error() const { return error_; }

  // Builds a checked scene into the active scene (roots), or under `parent`. Returns the roots built.
  std::vector<SceneObject*> build(Engine& engine, const SceneDescription& scene, SceneObject* parent = nullptr);

  // The object at `path` seen from the object chain `from` (root first, the object itself last); null if none.
  static const ObjectDescription* resolve(const SceneDescription& scene,
                                          const std::vector<const ObjectDescription*>& from, const std::string& path);

 private:
  using Chain = std::vector<const ObjectDescription*>;
  bool fail(const std::string& path, const std::string& problem);
  static std::string shape_fault(const ObjectDescription& o, std::string_view rule);
  bool expand(const SceneDescription& scene, ObjectDescription& o, std::vector<std::string>& stack);
  bool check_object(SceneDescription& scene, ObjectDescription& o, Chain& chain);
  bool check_field(SceneDescription& scene, const ComponentClass& cls, FieldSetting& f, const Chain& chain);
  bool check_columns(const ComponentClass& cls, const ComponentDescription& c);

  const ComponentClasses& classes_;
  const AudioClips* clips_;
  std::string error_;
};

}  // namespace engine
