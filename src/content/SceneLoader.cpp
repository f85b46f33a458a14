#include "content/SceneLoader.h"

#include "content/AssetsDir.h"
#include "content/SceneClasses.h"
#include "content/SceneFile.h"
#include "engine/Engine.h"
#include "engine/SceneBuilder.h"

namespace content {
namespace {

bool read_and_check(const std::string& file, engine::SceneDescription& scene, engine::SceneBuilder& builder,
                    std::string& error) {
  SceneFile reader(assets_dir(), scene_classes());
  if (!reader.read(file, scene)) {
    error = reader.error();
    return false;
  }
  if (!builder.check(scene)) {
    error = "assets/scenes/" + file + ": " + builder.error();
    return false;
  }
  return true;
}

}  // namespace

bool check_scene_file(engine::Engine& engine, const std::string& file, std::string& error) {
  engine::SceneDescription scene;
  engine::SceneBuilder builder(scene_classes(), &engine.clips());
  return read_and_check(file, scene, builder, error);
}

bool build_scene_file(engine::Engine& engine, const std::string& file, std::string& error) {
  engine::SceneDescription scene;
  engine::SceneBuilder builder(scene_classes(), &engine.clips());
  if (!read_and_check(file, scene, builder, error)) return false;
  builder.build(engine, scene);
  return true;
}

}  // namespace content
