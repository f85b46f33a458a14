/*
 * Halves a picture again and again on the CPU and uploads each result as the next mipmap level of
 * the bound texture.
 */
#include "render/MipChain.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace engine {

std::vector<uint8_t> half_size_rgba(const uint8_t* rgba, int w, int h) {
  const int hw = std::max(w / 2, 1), hh = std::max(h / 2, 1);
  std::vector<uint8_t> out(static_cast<size_t>(hw) * static_cast<size_t>(hh) * 4);
  for (int y = 0; y < hh; ++y) {
    // The clamp matters for a side of one pixel, where both samples fall on the same row.
    const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
    for (int x = 0; x < hw; ++x) {
      const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
      const uint8_t* p[4] = {rgba + (static_cast<size_t>(y0) * w + x0) * 4, rgba + (static_cast<size_t>(y0) * w + x1) * 4,
                             rgba + (static_cast<size_t>(y1) * w + x0) * 4, rgba + (static_cast<size_t>(y1) * w + x1) * 4};
      uint8_t* o = out.data() + (static_cast<size_t>(y) * hw + x) * 4;
      // Adding 2 rounds to nearest: a sum of 7 gives 2, not 1.
      for (int c = 0; c < 4; ++c) o[c] = static_cast<uint8_t>((p[0][c] + p[1][c] + p[2][c] + p[3][c] + 2) / 4);
    }
  }
  return out;
}

void upload_rgba_with_mipmaps(const uint8_t* rgba, int w, int h) {
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  std::vector<uint8_t> level;
  // An 8x2 picture continues with 4x1, 2x1 and 1x1.
  for (int l = 1; w > 1 || h > 1; ++l) {
    level = half_size_rgba(rgba, w, h);
    w = std::max(w / 2, 1);
    h = std::max(h / 2, 1);
    // The assignment above freed the previous level, so `rgba` must move to the new one.
    rgba = level.data();
    glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  }
}

}  // namespace engine
