// A level as data: the ground, the pieces standing on it, the parking bay, the spawn
// point "_pos" and the reference path the autopilot follows. Positions are metres on
// the ground plane as (x, z) (x right, z forward); headings are degrees about the up
// axis, 0 looking along +z, 90 along +x. Levels come from assets/levels/Level_N.json
// (see LevelFile.h), written by hand, or from the level generator (LevelGenerator.h).
#pragma once

#include <string>
#include <vector>

#include "content/LevelTheme.h"
#include "engine/Math.h"

namespace content {

// What a level piece is; decides its look, its collider and its tag.
enum class PieceKind {
  Wall,       // concrete wall, solid, loses on touch
  Kerb,       // low concrete kerb, solid, loses on touch
  Cone,       // orange traffic cone with a white band, solid, loses on touch
  ParkedCar,  // a parked car in a muted colour, solid, loses on touch
  FailZone,   // a trigger tagged "Fail": red-and-white hatching or water
  Bump,       // a yellow-and-black speed bump, solid, tagged "hurdle" (harmless)
  Line,       // a painted white line, no collider
  LampPost,   // a steel pole with a lamp over the lot and a pool of light under it, solid, loses on touch
};

// How a failure zone looks.
enum class FailStyle { Hatched, Water };

struct LevelPiece {
  PieceKind kind = PieceKind::Wall;
  std::string name;           // scene object name, unique in the level ("Cone_3")
  engine::Vec2 center{0.0f};  // (x, z) metres, footprint centre
  float heading = 0.0f;       // degrees
  engine::Vec2 size{1.0f};    // footprint (width along the piece's x, length along its z), metres
  float height = 1.0f;        // metres above the ground (for a failure zone: its trigger's height)
  engine::Vec4 color{1.0f};   // parked cars: the body colour; others use the game's palette
  FailStyle style = FailStyle::Hatched;
};

struct BayDefinition {
  engine::Vec2 center{0.0f};               // (x, z) metres
  float heading = 0.0f;                    // degrees: the direction a car faces when parked nose-in
  engine::Vec2 size{3.2f, 6.0f};           // painted box, width x length, metres
  engine::Vec2 trigger_size{0.8f, 0.5f};   // "Finish" trigger footprint at the centre, metres
};

struct SpawnDefinition {
  engine::Vec2 position{0.0f};  // (x, z) metres; the car is placed one metre above it
  float heading = 0.0f;         // degrees
};

enum class PathDirection { Forward, Reverse };

// One leg of the reference path, driven in one gear from its first point to its last.
struct PathSegment {
  PathDirection direction = PathDirection::Forward;
  std::vector<engine::Vec2> points;  // (x, z) metres, at least two
};

struct LevelDefinition {
  int number = 0;                      // 1..500, matches the file name
  std::string title;                   // a short name shown nowhere but in tools
  Theme theme = Theme::Lot;            // the look of the surroundings
  engine::Vec2 ground_center{0.0f};    // (x, z) metres
  engine::Vec2 ground_size{60.0f};     // metres
  SpawnDefinition spawn;
  BayDefinition bay;
  std::vector<LevelPiece> pieces;
  std::vector<PathSegment> path;       // the last segment ends at the bay centre
};

// Default footprint and height of each kind, used where a file leaves them out.
engine::Vec2 default_piece_size(PieceKind kind);
float default_piece_height(PieceKind kind);
// The kind's name in files ("wall", "kerb", "cone", "parked_car", "fail_zone", "bump", "line", "lamp_post").
const char* piece_kind_name(PieceKind kind);
// The prefix of generated object names ("Wall", "Kerb", "Cone", "ParkedCar", "FailZone", "SpeedBump", "Line",
// "LampPost").
const char* piece_object_prefix(PieceKind kind);

}  // namespace content
