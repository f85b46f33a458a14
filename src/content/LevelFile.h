// The level file format (assets/levels/Level_N.json) and its validation:
//
//   { "level": 4, "title": "Back it in", "theme": "lot",
//     "ground": { "center": [0, 20], "size": [40, 70] },
//     "spawn":  { "position": [0, 0], "heading": 0 },
//     "bay":    { "center": [0, 30], "heading": 180, "size": [3.2, 6], "trigger": [1.0, 1.5] },
//     "pieces": [ { "kind": "cone", "center": [2, 10] },
//                 { "kind": "wall", "center": [4, 20], "size": [0.3, 30], "heading": 0, "height": 1.2 },
//                 { "kind": "parked_car", "center": [-3.4, 30], "heading": 180, "color": "#7D8B99" },
//                 { "kind": "fail_zone", "center": [5, 12], "size": [3, 8], "style": "water" } ],
//     "path":   [ { "direction": "forward", "points": [[0, 0], [0, 24]] },
//                 { "direction": "reverse", "points": [[0, 24], [0, 30]] } ] }
//
// Kinds: wall, kerb, cone, parked_car, fail_zone (style hatched|water), bump, line, lamp_post.
// The path is where the car's middle goes: its first point at the spawn, its last at the
// bay centre, each segment joined to the one before, and no bend tighter than
// kMinPathRadius; the gear changes only between segments. Every car drives bends of
// 5.5 m forwards and 6 m in reverse (measured on the middle's path) with lock to spare.
// Themes: lot (the default), street, harbour, night, depot (LevelTheme.h).
// "name", "heading", "size", "height", "color" and "style" may be left out (defaults per
// kind; names become "<Prefix>_<n>"). Every problem is reported as
// "<file>: field '<path>': <problem>" and refuses the file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "content/LevelDefinition.h"

namespace content {

// The tightest bend a path may have, metres of radius over any 2 m of it.
inline constexpr float kMinPathRadius = 5.0f;

struct LevelParse {
  LevelDefinition level;
  std::string error;  // empty when the level is valid
  bool ok() const { return error.empty(); }
};

// Reads and validates a level; `file` names it in messages; `expected_number` (when set)
// must match its "level" field.
LevelParse parse_level(const nlohmann::json& j, std::string_view file, std::optional<int> expected_number);
// Reads a level file from disk (missing file and bad JSON are errors too).
LevelParse read_level_file(const std::string& path, std::optional<int> expected_number);
// Checks a level built in code (the generator) by the rules a file's whole level must keep
// (spawn and bay on the ground, trigger inside the bay, names, the path's joins and bends).
std::string validate_level(const LevelDefinition& level, std::string_view origin);
// Writes a level in the file format; parse_level of the result gives the level back.
nlohmann::ordered_json level_to_json(const LevelDefinition& level);

}  // namespace content
