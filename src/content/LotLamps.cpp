#include "content/LotLamps.h"

#include <algorithm>
#include <cmath>

#include "content/LevelGeometry.h"

namespace content {

namespace {

constexpr float kSpacing = 12.0f;     // metres between lamps along a side
constexpr float kFromCorner = 2.0f;   // metres kept free at each corner
constexpr float kWallHalf = 0.15f;    // half the boundary wall's thickness
constexpr float kPoleFromWall = 0.6f; // metres from the wall's inner face to the pole's centre

}  // namespace

std::vector<LevelPiece> lot_lamp_posts(engine::Vec2 center, engine::Vec2 size) {
  std::vector<LevelPiece> lamps;
  const engine::Vec2 half = size * 0.5f - engine::Vec2(kBoundaryInset + kWallHalf + kPoleFromWall);
  // Each side: the axis it runs along, the way its lamps face (inwards), and its distance out.
  struct Side {
    engine::Vec2 along, inward;
    float run, out;
  };
  const Side sides[] = {{{1, 0}, {0, 1}, half.x, half.y},
                        {{1, 0}, {0, -1}, half.x, half.y},
                        {{0, 1}, {1, 0}, half.y, half.x},
                        {{0, 1}, {-1, 0}, half.y, half.x}};
  for (const Side& s : sides) {
    const float usable = 2.0f * (s.run - kFromCorner);
    if (usable <= 0.0f) continue;
    const int n = std::max(1, static_cast<int>(std::lround(usable / kSpacing)));
    for (int i = 0; i < n; ++i) {
      LevelPiece p;
      p.kind = PieceKind::LampPost;
      p.center = center - s.inward * s.out +
                 s.along * (usable * ((static_cast<float>(i) + 0.5f) / static_cast<float>(n) - 0.5f));
      p.heading = direction_heading(s.inward);
      p.size = default_piece_size(PieceKind::LampPost);
      p.height = default_piece_height(PieceKind::LampPost);
      lamps.push_back(p);
    }
  }
  return lamps;
}

}  // namespace content
