/*
 * Gives each kind of piece its fallback footprint, fallback height, file word and object-name
 * prefix, through four switches that hold no state. The file reader takes the sizes as defaults,
 * the writer takes the word, and the check of a whole level numbers nameless pieces with the
 * prefix.
 */
#include "content/LevelDefinition.h"

namespace content {

engine::Vec2 default_piece_size(PieceKind kind) {
  switch (kind) {
    case PieceKind::Cone:
    case PieceKind::LampPost: return {0.4f, 0.4f};
    case PieceKind::ParkedCar: return {1.8f, 4.4f};
    case PieceKind::Kerb: return {0.3f, 2.0f};
    case PieceKind::Bump: return {3.0f, 1.0f};
    case PieceKind::Line: return {0.12f, 4.0f};
    // Walls and failure zones have no usual footprint, so they drop to the 1 x 1 below; the file
    // reader passes no default size for these two.
    case PieceKind::Wall:
    case PieceKind::FailZone: break;
  }
  return {1.0f, 1.0f};
}

float default_piece_height(PieceKind kind) {
  switch (kind) {
    case PieceKind::Wall: return 1.2f;
    case PieceKind::Kerb: return 0.35f;
    case PieceKind::Cone: return 0.72f;
    case PieceKind::ParkedCar: return 1.45f;
    case PieceKind::FailZone: return 1.5f;
    case PieceKind::Bump: return 0.06f;
    case PieceKind::Line: return 0.0f;
    case PieceKind::LampPost: return 5.0f;
  }
  return 1.0f;
}

// The words must match kKinds in LevelFile.cpp, or a written level would not read back.
const char* piece_kind_name(PieceKind kind) {
  switch (kind) {
    case PieceKind::Wall: return "wall";
    case PieceKind::Kerb: return "kerb";
    case PieceKind::Cone: return "cone";
    case PieceKind::ParkedCar: return "parked_car";
    case PieceKind::FailZone: return "fail_zone";
    case PieceKind::Bump: return "bump";
    case PieceKind::Line: return "line";
    case PieceKind::LampPost: return "lamp_post";
  }
  return "wall";
}

const char* piece_object_prefix(PieceKind kind) {
  switch (kind) {
    case PieceKind::Wall: return "Wall";
    case PieceKind::Kerb: return "Kerb";
    case PieceKind::Cone: return "Cone";
    case PieceKind::ParkedCar: return "ParkedCar";
    case PieceKind::FailZone: return "FailZone";
    case PieceKind::Bump: return "SpeedBump";
    case PieceKind::Line: return "Line";
    case PieceKind::LampPost: return "LampPost";
  }
  return "Piece";
}

}  // namespace content
