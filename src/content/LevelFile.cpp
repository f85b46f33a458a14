/*
 * Converts levels between JSON and LevelDefinition and checks that they can be played.
 * read_level_file loads the text and passes it to parse_level, which reads field by field through
 * one FieldReader, with read_piece and read_segment for the list entries, and then runs
 * check_level for the rules that span several fields. validate_level applies those same rules to a
 * level built in memory. The first problem found is the one reported, and a level that comes with
 * an error may be partly filled. level_to_json goes the other way and writes the field names the
 * parser reads.
 */
#include "content/LevelFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "content/FieldReader.h"
#include "services/JsonText.h"

namespace content {

using nlohmann::json;
using engine::Vec2;

namespace {

constexpr float kWorld = 1000.0f;          // coordinates stay within +-1 km
constexpr float kJoinTolerance = 0.05f;    // metres between path segments and at the bay centre
constexpr float kSpawnTolerance = 1.0f;    // metres from the spawn to the path's start
constexpr float kBendWindow = 2.0f;        // metres over which a path's bends are measured

struct KindName {
  const char* name;
  PieceKind kind;
};
// These names must agree with piece_kind_name, which level_to_json uses for writing; otherwise a
// written level could not be read back. The list of kinds in read_piece's error message needs the
// same care.
constexpr KindName kKinds[] = {
    {"wall", PieceKind::Wall},           {"kerb", PieceKind::Kerb}, {"cone", PieceKind::Cone},
    {"parked_car", PieceKind::ParkedCar}, {"fail_zone", PieceKind::FailZone}, {"bump", PieceKind::Bump},
    {"line", PieceKind::Line},           {"lamp_post", PieceKind::LampPost},
};

std::string point_text(Vec2 p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y));
  return buf;
}

// Tests an unrotated rectangle whose edges count as inside: with a size of 60 around 0, x = 30
// passes and x = 30.01 does not. The y of each Vec2 is the world's z.
bool inside(Vec2 p, Vec2 center, Vec2 size) {
  return std::abs(p.x - center.x) <= size.x * 0.5f && std::abs(p.y - center.y) <= size.y * 0.5f;
}

// The kind is read first because it decides which defaults and extra fields apply to the rest. A
// missing name stays empty here and is filled in by check_level, which knows the other names.
void read_piece(FieldReader& r, const json& j, const std::string& path, LevelPiece& piece) {
  const std::string kind = r.text(j, "kind", FieldReader::join(path, "kind"));
  if (!r.ok()) return;
  bool known = false;
  for (const auto& k : kKinds)
    if (kind == k.name) {
      piece.kind = k.kind;
      known = true;
    }
  if (!known) {
    r.fail(FieldReader::join(path, "kind"),
           "unknown kind \"" + kind + "\" (wall, kerb, cone, parked_car, fail_zone, bump, line, lamp_post)");
    return;
  }
  piece.name = r.text(j, "name", FieldReader::join(path, "name"), std::string());
  piece.center = r.vec2(j, "center", FieldReader::join(path, "center"), -kWorld, kWorld);
  piece.heading = r.number(j, "heading", FieldReader::join(path, "heading"), -360.0f, 360.0f, 0.0f);
  const bool sized = piece.kind == PieceKind::Cone || piece.kind == PieceKind::ParkedCar ||
                     piece.kind == PieceKind::Kerb || piece.kind == PieceKind::Bump ||
                     piece.kind == PieceKind::Line || piece.kind == PieceKind::LampPost;
  // Walls and failure zones get no default, so for them the empty optional makes "size" a required
  // field.
  std::optional<Vec2> size_default;
  if (sized) size_default = default_piece_size(piece.kind);
  piece.size = r.vec2(j, "size", FieldReader::join(path, "size"), 0.05f, 500.0f, size_default);
  // A painted line may lie flat at height 0; the other kinds need at least 2 cm.
  const float min_height = piece.kind == PieceKind::Line ? 0.0f : 0.02f;
  piece.height = r.number(j, "height", FieldReader::join(path, "height"), min_height, 20.0f,
                          default_piece_height(piece.kind));
  if (piece.kind == PieceKind::ParkedCar)
    piece.color = r.color(j, "color", FieldReader::join(path, "color"), engine::Vec4(0.49f, 0.55f, 0.6f, 1.0f));
  // The style is looked at for failure zones alone; on another kind the field is ignored without
  // an error, as "color" is on anything but a parked car.
  if (piece.kind == PieceKind::FailZone) {
    const std::string style = r.text(j, "style", FieldReader::join(path, "style"), std::string("hatched"));
    if (style == "hatched")
      piece.style = FailStyle::Hatched;
    else if (style == "water")
      piece.style = FailStyle::Water;
    else
      r.fail(FieldReader::join(path, "style"), "expected \"hatched\" or \"water\"");
  }
}

// Reads one leg of the path. Only the form and range of each point are checked here; the number of
// points, their spacing, the bends and the joins wait for check_level.
void read_segment(FieldReader& r, const json& j, const std::string& path, PathSegment& seg) {
  const std::string dir = r.text(j, "direction", FieldReader::join(path, "direction"));
  if (dir == "forward")
    seg.direction = PathDirection::Forward;
  else if (dir == "reverse")
    seg.direction = PathDirection::Reverse;
  else if (r.ok())
    r.fail(FieldReader::join(path, "direction"), "expected \"forward\" or \"reverse\"");
  const std::string pts_path = FieldReader::join(path, "points");
  const json* pts = r.array(j, "points", pts_path);
  if (!pts) return;
  for (size_t i = 0; i < pts->size() && r.ok(); ++i) {
    const std::string p_path = FieldReader::index(pts_path, i);
    const json& p = (*pts)[i];
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
      r.fail(p_path, "expected [x, z]");
      return;
    }
    const double x = p[0].get<double>(), z = p[1].get<double>();
    // The finite tests are needed beside the range tests, because a NaN compares false with kWorld
    // and would pass. Testing the doubles first also keeps the narrowing to float in range.
    if (!std::isfinite(x) || !std::isfinite(z) || std::abs(x) > kWorld || std::abs(z) > kWorld) {
      r.fail(p_path, "not a finite point within the world");
      return;
    }
    seg.points.emplace_back(static_cast<float>(x), static_cast<float>(z));
  }
}

// The index of the first point where the path bends tighter than kMinPathRadius, measured
// as the turn over kBendWindow metres (so a sharp corner counts however long its sides).
std::optional<size_t> too_tight(const std::vector<Vec2>& pts) {
  // Needs at least two points, which check_level makes sure of before calling. arc[i] is the
  // distance driven from the start to point i, so a position on the path can be given as one
  // length.
  std::vector<float> arc(pts.size(), 0.0f);
  for (size_t i = 1; i < pts.size(); ++i) arc[i] = arc[i - 1] + glm::length(pts[i] - pts[i - 1]);
  auto heading_at = [&](float s) {
    // upper_bound finds the first point beyond s, which ends the edge that s lies on; exactly at a
    // corner the later edge counts. The clamp keeps the path's very end on the last edge instead
    // of running past the array.
    size_t i = static_cast<size_t>(std::upper_bound(arc.begin(), arc.end(), s) - arc.begin());
    i = std::clamp<size_t>(i, 1, pts.size() - 1);
    const Vec2 d = pts[i] - pts[i - 1];
    // x comes first so that 0 is along +z and a quarter turn along +x, as for the level's
    // headings.
    return std::atan2(d.x, d.y);
  };
  const float total = arc.back();
  // A segment shorter than the window has no room for a measurement and passes as it is.
  if (total < kBendWindow) return std::nullopt;
  // The window's middle moves in 0.25 m steps. For (0,0), (0,5), (5,5) the first window to meet
  // the corner is centred at s = 4: it compares the headings at 3 m and 5 m and finds a turn of
  // 1.57 rad over 2 m, as tight as a circle of about 1.27 m radius.
  for (float s = kBendWindow * 0.5f; s + kBendWindow * 0.5f <= total; s += 0.25f) {
    float turn = heading_at(s + kBendWindow * 0.5f) - heading_at(s - kBendWindow * 0.5f);
    // Brings the difference into -pi..pi, so that going from 170 to -170 degrees counts as a turn
    // of 20 and not of 340.
    turn = std::remainder(turn, 6.2831853f);
    if (std::abs(turn) / kBendWindow > 1.0f / kMinPathRadius)
      return static_cast<size_t>(std::lower_bound(arc.begin(), arc.end(), s) - arc.begin());
  }
  return std::nullopt;
}

// The rules that need the whole level; the first broken one is reported.
void check_level(FieldReader& r, LevelDefinition& level) {
  // After a reading problem the level holds fallbacks, so testing it further would say nothing
  // useful.
  if (!r.ok()) return;
  if (!inside(level.spawn.position, level.ground_center, level.ground_size)) {
    r.fail("spawn.position", point_text(level.spawn.position) + " is off the ground");
    return;
  }
  if (!inside(level.bay.center, level.ground_center, level.ground_size)) {
    r.fail("bay.center", point_text(level.bay.center) + " is off the ground");
    return;
  }
  if (level.bay.trigger_size.x >= level.bay.size.x || level.bay.trigger_size.y >= level.bay.size.y) {
    r.fail("bay.trigger", "must be smaller than the painted bay");
    return;
  }
  // Names: unique, generated where missing, never one the game looks up.
  std::set<std::string> names{"_pos", "Ground", "Bay", "Finish", "ReferencePath"};
  // One counter per PieceKind, indexed by the enum's value (Wall 0 to LampPost 7); a new kind
  // needs a larger vector.
  std::vector<int> counters(8, 0);
  for (size_t i = 0; i < level.pieces.size(); ++i) {
    LevelPiece& p = level.pieces[i];
    if (p.name.empty()) {
      auto& n = counters[static_cast<size_t>(p.kind)];
      // Counts on until a free name turns up: with "Cone_1" already taken by an earlier piece, the
      // first unnamed cone becomes "Cone_2". Names are settled in list order, so a later piece
      // that asks for a name generated before it is refused below.
      do {
        p.name = std::string(piece_object_prefix(p.kind)) + "_" + std::to_string(++n);
      } while (names.count(p.name));
    }
    if (!names.insert(p.name).second) {
      r.fail(FieldReader::join(FieldReader::index("pieces", i), "name"), "\"" + p.name + "\" is already used");
      return;
    }
  }
  if (level.path.empty()) {
    r.fail("path", "needs at least one segment");
    return;
  }
  for (size_t s = 0; s < level.path.size(); ++s) {
    const auto& seg = level.path[s];
    const std::string seg_path = FieldReader::index("path", s);
    if (seg.points.size() < 2) {
      r.fail(FieldReader::join(seg_path, "points"), "needs at least two points");
      return;
    }
    // Points under 1 cm apart give an edge without a dependable direction, so this has to run
    // before too_tight, which takes headings from the edges.
    for (size_t i = 1; i < seg.points.size(); ++i)
      if (glm::length(seg.points[i] - seg.points[i - 1]) < 0.01f) {
        r.fail(FieldReader::index(FieldReader::join(seg_path, "points"), i), "repeats the point before it");
        return;
      }
    if (auto at = too_tight(seg.points)) {
      r.fail(FieldReader::index(FieldReader::join(seg_path, "points"), *at),
             "the path bends tighter than a " + std::to_string(static_cast<int>(kMinPathRadius)) +
                 " m radius here (turn the car between segments instead)");
      return;
    }
    // The segment before was checked in the previous round and has points, so back() is valid
    // here.
    if (s > 0 && glm::length(seg.points.front() - level.path[s - 1].points.back()) > kJoinTolerance) {
      r.fail(FieldReader::index(FieldReader::join(seg_path, "points"), 0),
             "must start where the segment before ends, " + point_text(level.path[s - 1].points.back()));
      return;
    }
  }
  // Looser than the joins between segments: the path may begin up to 1 m from the spawn.
  if (glm::length(level.path.front().points.front() - level.spawn.position) > kSpawnTolerance) {
    r.fail("path[0].points[0]", "must start at the spawn " + point_text(level.spawn.position));
    return;
  }
  const auto& last = level.path.back();
  if (glm::length(last.points.back() - level.bay.center) > kJoinTolerance) {
    r.fail(FieldReader::index(FieldReader::join(FieldReader::index("path", level.path.size() - 1), "points"),
                              last.points.size() - 1),
           "must end at the bay centre " + point_text(level.bay.center));
  }
}

}  // namespace

// Reads all top-level fields even after a failure, since the getters then return fallbacks and the
// first message is kept. Without an expected number, any level number in range is accepted.
LevelParse parse_level(const json& j, std::string_view file, std::optional<int> expected_number) {
  LevelParse out;
  LevelDefinition& L = out.level;
  FieldReader r{std::string(file)};
  if (!j.is_object()) {
    out.error = std::string(file) + ": field '(top)': expected an object";
    return out;
  }
  L.number = r.integer(j, "level", "level", 1, 100000);
  if (r.ok() && expected_number && L.number != *expected_number)
    r.fail("level", std::to_string(L.number) + " does not match the file's number " +
                        std::to_string(*expected_number));
  L.title = r.text(j, "title", "title", std::string());
  // An absent theme leaves the default, Theme::Lot; level_to_json relies on this when it leaves
  // that theme out.
  if (r.ok() && j.contains("theme")) {
    const std::string theme = r.text(j, "theme", "theme");
    if (auto t = theme_named(theme))
      L.theme = *t;
    else if (r.ok())
      r.fail("theme", "unknown theme \"" + theme + "\" (lot, street, harbour, night, depot)");
  }

  if (const json* g = r.object(j, "ground", "ground")) {
    L.ground_center = r.vec2(*g, "center", "ground.center", -kWorld, kWorld, Vec2(0.0f));
    L.ground_size = r.vec2(*g, "size", "ground.size", 10.0f, 2.0f * kWorld);
  }
  if (const json* s = r.object(j, "spawn", "spawn")) {
    L.spawn.position = r.vec2(*s, "position", "spawn.position", -kWorld, kWorld);
    L.spawn.heading = r.number(*s, "heading", "spawn.heading", -360.0f, 360.0f);
  }
  if (const json* b = r.object(j, "bay", "bay")) {
    L.bay.center = r.vec2(*b, "center", "bay.center", -kWorld, kWorld);
    L.bay.heading = r.number(*b, "heading", "bay.heading", -360.0f, 360.0f);
    L.bay.size = r.vec2(*b, "size", "bay.size", 1.0f, 20.0f, BayDefinition{}.size);
    L.bay.trigger_size = r.vec2(*b, "trigger", "bay.trigger", 0.1f, 20.0f, BayDefinition{}.trigger_size);
  }
  // The pieces may be missing, which gives an empty lot, while the path is required. Both lists
  // are sized up front, so an entry's index in the level is also the one named in messages.
  if (const json* ps = r.array(j, "pieces", "pieces", false)) {
    L.pieces.resize(ps->size());
    for (size_t i = 0; i < ps->size() && r.ok(); ++i) {
      const std::string path = FieldReader::index("pieces", i);
      if (!(*ps)[i].is_object()) {
        r.fail(path, "expected an object");
        break;
      }
      read_piece(r, (*ps)[i], path, L.pieces[i]);
    }
  }
  if (const json* segs = r.array(j, "path", "path")) {
    L.path.resize(segs->size());
    for (size_t i = 0; i < segs->size() && r.ok(); ++i) {
      const std::string path = FieldReader::index("path", i);
      if (!(*segs)[i].is_object()) {
        r.fail(path, "expected an object");
        break;
      }
      read_segment(r, (*segs)[i], path, L.path[i]);
    }
  }
  // Runs last because it compares fields with each other, and it also gives unnamed pieces their
  // names.
  check_level(r, L);
  out.error = r.error();
  return out;
}

LevelParse read_level_file(const std::string& path, std::optional<int> expected_number) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    LevelParse out;
    out.error = path + ": cannot be read";
    return out;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string problem;
  json j = services::parse_json(ss.str(), &problem);
  if (j.is_discarded()) {
    LevelParse out;
    out.error = path + ": " + problem;
    return out;
  }
  return parse_level(j, path, expected_number);
}

// Returns an empty string for a valid level. check_level fills in missing names, so it works on a
// copy and the caller's level keeps its empty ones.
std::string validate_level(const LevelDefinition& level, std::string_view origin) {
  // The rules that need the whole level, as for a file; the generator keeps every field
  // in its range by construction (a test reads every generated level back as a file).
  LevelDefinition copy = level;
  FieldReader r{std::string(origin)};
  check_level(r, copy);
  return r.error();
}

// The ordered type keeps the fields in the order they are added here. Empty titles and names and
// the default theme are left out, since parse_level supplies them when absent.
nlohmann::ordered_json level_to_json(const LevelDefinition& L) {
  using oj = nlohmann::ordered_json;
  // A float widens to double exactly, so 3.2f is written as 3.200000047683716 and gives the same
  // float when narrowed again.
  auto v2 = [](Vec2 v) { return oj::array({v.x, v.y}); };
  oj j;
  j["level"] = L.number;
  if (!L.title.empty()) j["title"] = L.title;
  if (L.theme != Theme::Lot) j["theme"] = theme_look(L.theme).name;
  j["ground"] = {{"center", v2(L.ground_center)}, {"size", v2(L.ground_size)}};
  j["spawn"] = {{"position", v2(L.spawn.position)}, {"heading", L.spawn.heading}};
  j["bay"] = {{"center", v2(L.bay.center)},
              {"heading", L.bay.heading},
              {"size", v2(L.bay.size)},
              {"trigger", v2(L.bay.trigger_size)}};
  // Made an array explicitly, so that a level without pieces is written as [] and not as null.
  oj pieces = oj::array();
  for (const auto& p : L.pieces) {
    oj q;
    q["kind"] = piece_kind_name(p.kind);
    if (!p.name.empty()) q["name"] = p.name;
    q["center"] = v2(p.center);
    q["heading"] = p.heading;
    q["size"] = v2(p.size);
    q["height"] = p.height;
    // Colour and style are written for just the kinds whose fields read_piece looks at.
    if (p.kind == PieceKind::ParkedCar) q["color"] = hex_color(p.color);
    if (p.kind == PieceKind::FailZone) q["style"] = p.style == FailStyle::Water ? "water" : "hatched";
    pieces.push_back(std::move(q));
  }
  j["pieces"] = std::move(pieces);
  oj path = oj::array();
  for (const auto& s : L.path) {
    oj pts = oj::array();
    for (auto p : s.points) pts.push_back(v2(p));
    // Two pairs that each start with a string make one object, which is appended as a single
    // element of the path.
    path.push_back({{"direction", s.direction == PathDirection::Reverse ? "reverse" : "forward"},
                    {"points", std::move(pts)}});
  }
  j["path"] = std::move(path);
  return j;
}

}  // namespace content
