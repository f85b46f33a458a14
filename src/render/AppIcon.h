// The game's icon, the police car pulling into its bay, painted with the game's own picture
// code: the desktop icons (tools/app_icon.cpp) and the window's icon.
#pragma once

#include <memory>

#include "engine/graphics/Texture.h"

namespace engine {

// The icon at `size` x `size` pixels.
std::shared_ptr<Texture> paint_app_icon(int size);

}  // namespace engine
