// A texture for a render target: no mipmaps, linear filtering, clamped at the edges.
#pragma once

#include <cstdint>

namespace engine {

// Leaves the new texture bound to GL_TEXTURE_2D on the active unit.
uint32_t make_target_texture(int internal_format, int width, int height, uint32_t format, uint32_t type);

}  // namespace engine
