/*
 * Passes each scene file through two gates, reading it and then checking the result, before the
 * engine's active scene is touched. The check-only and the building entry points share one helper,
 * so both refuse the same files with the same words. Verification goes through the build order and
 * carries on past a faulty file, counting it.
 */
#include "content/SceneLoader.h"

#include <ostream>
#include <vector>

#include "content/AssetsDir.h"
#include "content/SceneClasses.h"
#include "content/SceneFile.h"
#include "content/StartupScenes.h"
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
    // The builder reports a path within the scene. Only the reader that read this scene knows
    // which values came from a settings file, so that same reader turns the path into a file name.
    error = reader.locate("assets/scenes/" + file, builder.error());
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

int verify_scene_files(engine::Engine& engine, std::ostream& out) {
  std::vector<SceneFileEntry> files;
  std::string error;
  if (!read_build_order(files, error)) {
    out << error << "\n0 passed, 1 failed\n";
    return 1;
  }
  int failed = 0;
  for (const auto& f : files)
    if (!check_scene_file(engine, f.file, error)) {
      out << error << "\n";
      ++failed;
    }
  // With four files listed and one faulty this prints "3 passed, 1 failed".
  out << (static_cast<int>(files.size()) - failed) << " passed, " << failed << " failed\n";
  return failed;
}

}  // namespace content
