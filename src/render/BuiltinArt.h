// The pictures the game draws without any files: material patterns (asphalt grain,
// bay lines, hazard stripes), the coin, the padlock and the white interface icons.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/Texture.h"

namespace engine {

struct BuiltinArt {
  enum class Colouring { white, own };
  std::string name;
  // White on transparent, to be tinted by the image colour (the icons and the padlock), or in its
  // own colours.
  Colouring colouring;
  // Paints the picture (a few milliseconds at most). A square picture (icons, the coin) is painted
  // `side` pixels wide, the others at their one size; 0 asks for the usual size.
  std::function<std::shared_ptr<Texture>(int side)> paint;
};

// Every built-in picture, in painting order (names are listed in TextureLibrary.h); nothing is
// painted until asked.
const std::vector<BuiltinArt>& builtin_art();
// The built-in picture `name` painted afresh at `side` (see BuiltinArt::paint); null for another name.
std::shared_ptr<Texture> paint_builtin_art(std::string_view name, int side = 0);
// Paints the named pictures at `side` together, each on its own thread where there are threads;
// null for a name that is not built in.
std::vector<std::shared_ptr<Texture>> paint_builtin_art(const std::vector<std::string>& names, int side);

}  // namespace engine
