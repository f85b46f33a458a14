/*
 * Connects the car and level libraries to the engine's template loading; each loader captures a
 * shared pointer to its library, which keeps the library alive after this function returns.
 */
#include "content/ContentTemplates.h"

#include <memory>

#include "content/AssetsDir.h"
#include "content/CarLibrary.h"
#include "content/LevelLibrary.h"
#include "engine/Engine.h"

namespace content {

void register_content_templates(engine::Engine& engine) {
  const auto dir = assets_dir();
  auto levels = std::make_shared<LevelLibrary>(dir / "levels");
  engine.templates().register_loader("Levels/", [levels](std::string_view path) { return levels->load_template(path); });
  auto cars = std::make_shared<CarLibrary>(dir / "cars");
  engine.templates().register_loader("Cars/", [cars](std::string_view path) { return cars->load_template(path); });
}

}  // namespace content
