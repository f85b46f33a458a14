// Writes pictures as PNG files (stb_image_write).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Writes width x height RGBA pixels (rows from the top) to `path`; false (logged) when it fails.
bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine
