// The shop's pictures of the car parts, each rendered from the part's own mesh by a small
// software rasteriser (offscreen, on the first request, then kept): "part_rim_0".."part_rim_3"
// (a tyre with the rim design, seen from outside the car) and "part_spoiler_0".."part_spoiler_3"
// (the spoiler design from behind and above). Transparent round the part, so the tile shows through.
#pragma once

#include <memory>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/Texture.h"

namespace content {

inline constexpr int kPartPictures = 4;  // of each kind
// Registers the pictures' painters by name (engine/graphics/PaintedPictures.h).
void register_part_pictures();

// One piece of a picture: its geometry, colour and how metallic its shine is.
struct PicturePiece {
  const engine::MeshGeometry* geometry;
  engine::Vec4 colour;
  float metallic = 0.0f;
};
// The pieces seen from `eye` (towards the origin), fitted into a `size` pixel square.
std::shared_ptr<engine::Texture> render_picture(const char* name, const std::vector<PicturePiece>& pieces,
                                                engine::Vec3 eye, int size);

}  // namespace content
