/*
 * Checks that the buffer covers the whole picture before stb_image_write reads it, and turns
 * either kind of failure into a log line and false.
 */
#include "render/PngWriter.h"

#include <stb_image_write.h>

#include "engine/Log.h"

namespace engine {

bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  // Widening before multiplying keeps the size check from overflowing int.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    log("screenshot not written: no picture for " + path);
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    log("screenshot not written: cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace engine
