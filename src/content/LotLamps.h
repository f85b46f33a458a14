// Where a night lot's lamp posts stand: round the inside of the lot's boundary wall, about
// every 12 metres, each with its arm reaching over the lot and its pool of light lying
// between the wall and the lanes. The level generator keeps only those clear of the path.
#pragma once

#include <vector>

#include "content/LevelDefinition.h"

namespace content {

// The lot's boundary wall stands this far inside the ground's edge (its centre line).
inline constexpr float kBoundaryInset = 0.3f;

// Lamp posts for a ground of `size` metres centred on `center`, in order round the lot.
std::vector<LevelPiece> lot_lamp_posts(engine::Vec2 center, engine::Vec2 size);

}  // namespace content
