// The pictures the game draws without any files: material patterns (asphalt grain,
// bay lines, hazard stripes), the coin, the padlock and the white interface icons.
#pragma once

#include <memory>
#include <vector>

#include "engine/graphics/Texture.h"

namespace engine {

// Paints every built-in picture (a few milliseconds). Icons are white on transparent, to be
// tinted by the image colour; names are listed in TextureLibrary.h.
std::vector<std::shared_ptr<Texture>> paint_builtin_art();

}  // namespace engine
