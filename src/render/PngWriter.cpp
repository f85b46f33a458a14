#include "render/PngWriter.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/Log.h"

namespace engine {

bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    log("screenshot not written: no picture for " + path);
    return false;
  }
  // Encoded in memory and written with every write checked: a full disk (/dev/full) fails at
  // the write or the close, which stb's own file writer does not look at.
  std::vector<unsigned char> png;
  auto append = [](void* to, void* data, int size) {
    auto* bytes = static_cast<unsigned char*>(data);
    static_cast<std::vector<unsigned char>*>(to)->insert(static_cast<std::vector<unsigned char>*>(to)->end(), bytes,
                                                         bytes + size);
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
    log("screenshot not written: cannot encode " + path);
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  int why = f ? 0 : errno;
  if (f && std::fwrite(png.data(), 1, png.size(), f) != png.size()) why = errno ? errno : EIO;
  if (f && std::fclose(f) != 0 && why == 0) why = errno ? errno : EIO;
  if (why != 0) {
    log("screenshot not written: cannot write " + path + ": " + std::strerror(why));
    return false;
  }
  return true;
}

}  // namespace engine
