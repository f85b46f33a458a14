// Pictures content paints on request, by name (the shop's pictures of the car parts): content
// registers a painter at start-up, and the renderer asks for a name it does not hold itself. Each
// is painted once, on the first request, so a run that draws nothing paints none.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/graphics/Texture.h"

namespace engine {

void register_painted_picture(std::string name, std::function<std::shared_ptr<Texture>()> paint);
bool is_painted_picture(std::string_view name);
// The picture, painted on the first call; null for a name nobody registered.
std::shared_ptr<Texture> painted_picture(std::string_view name);

}  // namespace engine
