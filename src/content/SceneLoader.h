// Builds scenes from their files in assets/scenes/: reads the file (SceneFile), checks
// every class, field, reference and binding (engine::SceneBuilder), and only then
// builds it, so a faulty file builds nothing.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace content {

// Reads and checks scenes/<file> against `engine`'s clips; false with "<file>: field '<path>': <problem>".
bool check_scene_file(engine::Engine& engine, const std::string& file, std::string& error);
// Checks, then builds scenes/<file> into the active scene; false with the reason, nothing built.
bool build_scene_file(engine::Engine& engine, const std::string& file, std::string& error);
// Checks every file of the build order: one line per faulty file on `out`, then "N passed, M failed".
// Returns the number of faulty files (an unreadable build order counts as one).
int verify_scene_files(engine::Engine& engine, std::ostream& out);

}  // namespace content
