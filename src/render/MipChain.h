// A picture's mipmap levels made on the CPU, each a 2x2 box average of the one above. A software
// renderer's glGenerateMipmap draws every level through shaders it compiles at its first use (tens
// of milliseconds at start-up); averaging a game's small pictures here takes well under one.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// The level below a w x h RGBA picture: max(w / 2, 1) x max(h / 2, 1), each pixel the mean of the
// 2x2 block above it (an odd side's last row or column is left out; a side of one pixel stays one).
std::vector<uint8_t> half_size_rgba(const uint8_t* rgba, int w, int h);

// Uploads `rgba` (w x h) and its levels down to 1x1 into the bound GL_TEXTURE_2D.
void upload_rgba_with_mipmaps(const uint8_t* rgba, int w, int h);

}  // namespace engine
