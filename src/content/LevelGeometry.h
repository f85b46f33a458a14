// Plane geometry for laying out levels: oriented boxes on the ground, their overlap and
// distance, and the space a car sweeps along a reference path. Positions are (x, z)
// metres; headings are degrees about the up axis as in LevelDefinition.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "content/LevelDefinition.h"

namespace content {

// A rectangle on the ground: its centre, half its width (along its x) and half its length (along its z).
struct GroundBox {
  engine::Vec2 center{0.0f};
  engine::Vec2 half{0.5f};
  float heading = 0.0f;  // degrees
};

// The unit vector a heading looks along, (x, z).
engine::Vec2 heading_direction(float degrees);
// The heading of a direction, degrees in -180..180.
float direction_heading(engine::Vec2 d);
// The four corners of a box.
void box_corners(const GroundBox& b, engine::Vec2 out[4]);
// Metres between two boxes; 0 when they touch or overlap.
float box_distance(const GroundBox& a, const GroundBox& b);
// True when the boxes come nearer each other than `metres` (touching counts for any metres > 0).
bool boxes_closer_than(const GroundBox& a, const GroundBox& b, float metres);
// The footprint of a piece.
GroundBox piece_box(const LevelPiece& p);

// Footprint of the largest car of the garage (every car file fits inside it, a test checks),
// plus the half wheelbase that sets how far its heading lags its path on a bend.
inline constexpr float kEnvelopeWidth = 2.0f;
inline constexpr float kEnvelopeLength = 5.2f;
inline constexpr float kEnvelopeHalfWheelbase = 1.5f;
// How near the car's swept footprint may come to anything that is not harmless.
inline constexpr float kSafetyMargin = 0.3f;

// The car's footprint at points along the path, every `step` metres: at each point one box
// facing along the path and one turned by the lag of the heading on that bend.
class SweptPath {
 public:
  explicit SweptPath(const std::vector<PathSegment>& path, float step = 0.5f);
  // Metres from `box` to the nearest footprint (0 when they overlap), or `limit` when
  // nothing is nearer than that.
  float clearance(const GroundBox& box, float limit = kFarEnough) const;
  static constexpr float kFarEnough = 8.0f;
  // The swept footprints' bounds, min and max corners.
  engine::Vec2 low() const { return low_; }
  engine::Vec2 high() const { return high_; }
  const std::vector<GroundBox>& boxes() const { return boxes_; }

 private:
  // The cell of the bucket grid that holds point p, clamped to the grid.
  int cell_x(float x) const;
  int cell_z(float z) const;

  std::vector<GroundBox> boxes_;
  std::vector<engine::Vec2> centers_;
  std::vector<std::array<engine::Vec2, 4>> corners_;
  engine::Vec2 low_{0.0f}, high_{0.0f};
  // Box indices bucketed by centre on a grid of kCell metres, so a query looks near itself only.
  static constexpr float kCell = 3.0f;
  int columns_ = 0, rows_ = 0;
  std::vector<std::vector<uint32_t>> cells_;
};

// What comes nearest the swept path among the pieces that count (everything but bumps
// and painted lines): its index and its clearance in metres, up to `limit` (pieces farther
// off count as `limit` away); nullopt for a level with none.
struct NearestPiece {
  size_t index = 0;
  float clearance = 0.0f;
};
std::optional<NearestPiece> nearest_piece(const LevelDefinition& level, const SweptPath& swept, float limit = 2.0f);
// True for pieces a car may touch or pass over (bumps, lines).
bool is_harmless(PieceKind kind);

}  // namespace content
