#include "content/LevelLayout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/LevelFile.h"
#include "content/LevelGeometry.h"
#include "content/LotLamps.h"
#include "content/PathBuilder.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec4;

constexpr float kDegrees = 57.29578f;
constexpr float kCarHalfWidth = kEnvelopeWidth * 0.5f;
constexpr float kCarHalfLength = kEnvelopeLength * 0.5f;
constexpr float kReverseRadius = 6.5f;  // reverse bends stay wider than the cars' 6 m
constexpr float kMaxPush = 1.6f;        // metres an edge piece may move out before it is left out

// A deterministic generator of our own, so layouts never depend on a library's distributions.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  float uniform(float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
  bool chance(float p) { return uniform(0.0f, 1.0f) < p; }

 private:
  uint64_t state_;
};

Vec2 right_of(Vec2 d) { return Vec2(d.y, -d.x); }
float lerp(float a, float b, float t) { return a + (b - a) * t; }
float round_mm(float v) { return std::round(v * 1000.0f) / 1000.0f; }
Vec2 round_mm(Vec2 v) { return Vec2(round_mm(v.x), round_mm(v.y)); }

// What lines a lane's edge.
enum class Edge { Cone, Kerb, Wall, Hatched, Water, Parked };

// A lane whose edges get pieces: its guide line and the free half width either side.
struct Lane {
  std::vector<Vec2> guide;
  float half_width = 2.5f;
  Edge edge[2] = {Edge::Cone, Edge::Cone};  // left, right
  bool lined[2] = {true, true};
};

// A piece to place: where it would stand, which way it may move away from the path and
// how near the path it may come. A required piece that cannot be placed rejects the layout.
struct Intent {
  LevelPiece piece;
  Vec2 push{0.0f};
  float clearance = 1.0f;
  float max_push = kMaxPush;
  bool required = false;
};

const Vec4 kParkedColours[] = {{0.49f, 0.55f, 0.6f, 1.0f}, {0.55f, 0.5f, 0.45f, 1.0f}, {0.42f, 0.47f, 0.42f, 1.0f},
                               {0.6f, 0.58f, 0.55f, 1.0f},  {0.45f, 0.43f, 0.5f, 1.0f},  {0.62f, 0.52f, 0.5f, 1.0f}};

class Layout {
 public:
  Layout(int number, const LevelCurve& curve, bool reversing, Theme theme, uint64_t seed)
      : number_(number), c_(curve), reversing_(reversing), theme_(theme), rng_(seed), path_(Vec2(0.0f), 0.0f) {
    mirror_ = rng_.chance(0.5f) ? 1 : -1;
  }

  LayoutResult build(LevelFamily family);

 private:
  // Sections of the path.
  void straight(float metres, bool bumps = true);
  void turn(int sign, float after);
  void slalom(int cones);
  void gates(int count);
  void shift(float metres);
  // Endings: each finishes the path on the bay centre.
  void nose_in();
  void reverse_bay(int side);
  void parallel(int side);
  void three_point(int side);
  // A turn that keeps the lane from coming back on itself (see quarter_).
  int next_turn_sign();
  int free_side() const;
  // Nose-in, or a reverse bay or a parallel park when `reversing`.
  void finish(bool reversing);

  Lane lane(std::vector<Vec2> guide, float half_width);
  Edge pick_edge();
  // `back_side`: +1 when the row's back is ahead of the parked car (nose-in), -1 behind it (backed in).
  void bay_row(int neighbours_each_side, int back_side);
  void place(const SweptPath& swept, Intent intent, bool edge, std::vector<GroundBox>& placed, LayoutResult& r);
  void edges(const SweptPath& swept, std::vector<GroundBox>& placed, LayoutResult& r);
  LevelPiece piece(PieceKind kind, Vec2 center, float heading, Vec2 size) const;
  LevelPiece edge_piece(Edge e, Vec2 center, float heading, float length) const;
  // Quarter turns before a family's own section: `at_end` of them on average at level 500,
  // fewer in proportion before it, so the approach grows without steps.
  int lead_turns(float at_end) { return static_cast<int>(c_.difficulty * at_end + rng_.uniform(0.0f, 1.0f)); }
  float radius() { return std::max(6.0f, c_.radius + rng_.uniform(-0.5f, 0.5f)); }
  float reverse_radius() { return std::max(kReverseRadius, c_.radius * 0.9f); }

  int number_;
  LevelCurve c_;
  bool reversing_;
  Theme theme_;
  Rng rng_;
  PathBuilder path_;
  int mirror_ = 1;
  int quarter_ = 0;  // quarter turns so far, times mirror_: kept in 0..2 so the path never crosses itself
  std::vector<Lane> lanes_;
  std::vector<Intent> intents_;
  std::vector<GroundBox> keep_out_;
  BayDefinition bay_;
};

LevelPiece Layout::piece(PieceKind kind, Vec2 center, float heading, Vec2 size) const {
  LevelPiece p;
  p.kind = kind;
  p.center = center;
  p.heading = heading;
  p.size = size;
  p.height = default_piece_height(kind);
  return p;
}

LevelPiece Layout::edge_piece(Edge e, Vec2 center, float heading, float length) const {
  switch (e) {
    case Edge::Cone: return piece(PieceKind::Cone, center, heading, default_piece_size(PieceKind::Cone));
    case Edge::Kerb: return piece(PieceKind::Kerb, center, heading, Vec2(0.3f, length));
    case Edge::Wall: {
      auto p = piece(PieceKind::Wall, center, heading, Vec2(0.3f, length));
      p.height = 1.0f;
      return p;
    }
    case Edge::Hatched: return piece(PieceKind::FailZone, center, heading, Vec2(1.2f, length));
    case Edge::Water: {
      auto p = piece(PieceKind::FailZone, center, heading, Vec2(2.4f, length));
      p.style = FailStyle::Water;
      return p;
    }
    case Edge::Parked: {
      auto p = piece(PieceKind::ParkedCar, center, heading, default_piece_size(PieceKind::ParkedCar));
      p.color = kParkedColours[static_cast<size_t>(std::abs(static_cast<int>(center.x * 7.0f + center.y * 3.0f))) % 6];
      return p;
    }
  }
  return piece(PieceKind::Cone, center, heading, default_piece_size(PieceKind::Cone));
}

Edge Layout::pick_edge() {
  // Each theme's mix of edges, in the look of its surroundings.
  struct Mix {
    Edge edge;
    float weight;
  };
  static const std::vector<Mix> kMixes[] = {
      {{Edge::Cone, 0.5f}, {Edge::Kerb, 0.3f}, {Edge::Hatched, 0.2f}},                      // lot
      {{Edge::Kerb, 0.45f}, {Edge::Parked, 0.35f}, {Edge::Cone, 0.2f}},                     // street
      {{Edge::Water, 0.5f}, {Edge::Wall, 0.3f}, {Edge::Cone, 0.2f}},                        // harbour
      {{Edge::Cone, 0.4f}, {Edge::Wall, 0.3f}, {Edge::Hatched, 0.3f}},                      // night lot
      {{Edge::Wall, 0.45f}, {Edge::Hatched, 0.3f}, {Edge::Cone, 0.15f}, {Edge::Water, 0.1f}},  // depot
  };
  const auto& mix = kMixes[static_cast<int>(theme_)];
  float x = rng_.uniform(0.0f, 1.0f);
  for (const auto& m : mix) {
    if (x < m.weight) return m.edge;
    x -= m.weight;
  }
  return mix.front().edge;
}

Lane Layout::lane(std::vector<Vec2> guide, float half_width) {
  Lane l;
  l.guide = std::move(guide);
  l.half_width = half_width;
  l.edge[0] = pick_edge();
  l.edge[1] = rng_.chance(0.6f) ? l.edge[0] : pick_edge();
  return l;
}

int Layout::next_turn_sign() {
  int delta = quarter_ == 0 ? 1 : quarter_ == 2 ? -1 : (rng_.chance(0.5f) ? 1 : -1);
  quarter_ += delta;
  return delta * mirror_;
}

int Layout::free_side() const {
  // The side away from the lanes already driven (they lie behind in the mirrored x).
  if (quarter_ == 0) return mirror_;
  if (quarter_ == 2) return -mirror_;
  return mirror_;
}

void Layout::straight(float metres, bool bumps) {
  const size_t mark = path_.mark();
  const Vec2 start = path_.position();
  const float heading = path_.travel();
  path_.straight(metres);
  lanes_.push_back(lane(path_.trail(mark), kCarHalfWidth + c_.clearance));
  if (bumps && metres >= 9.0f && !path_.reversing() && rng_.chance(0.15f + 0.35f * c_.difficulty)) {
    // A harmless speed bump across the lane.
    const Vec2 at = start + heading_direction(heading) * (metres * rng_.uniform(0.4f, 0.6f));
    auto bump = piece(PieceKind::Bump, at, heading, Vec2(2.0f * (kCarHalfWidth + c_.clearance) + 0.6f, 1.0f));
    bump.height = default_piece_height(PieceKind::Bump);
    intents_.push_back({bump, Vec2(0.0f), 0.0f, 0.0f, false});
  }
}

void Layout::turn(int sign, float after) {
  const size_t mark = path_.mark();
  path_.arc(radius(), 90.0f * static_cast<float>(sign));
  path_.straight(after);
  lanes_.push_back(lane(path_.trail(mark), kCarHalfWidth + c_.clearance));
}

void Layout::shift(float metres) {
  // An S-bend of two arcs that moves the path sideways by `metres` (positive to the right).
  if (std::abs(metres) < 0.05f) return;
  const float r = std::max(6.0f, c_.radius);
  const float w = std::min(std::abs(metres), 1.6f * r);
  const float beta = std::acos(1.0f - w / (2.0f * r)) * kDegrees;
  const float sign = metres > 0.0f ? 1.0f : -1.0f;
  path_.arc(r, beta * sign);
  path_.arc(r, -beta * sign);
}

void Layout::slalom(int cones) {
  // Cones on the lane's middle line; the path weaves round them at `amp` either side.
  const Vec2 base = path_.position(), dir = heading_direction(path_.travel()), right = right_of(dir);
  const float heading = path_.travel();
  const float amp = kCarHalfWidth + 0.2f + c_.clearance + 0.3f;
  float side = rng_.chance(0.5f) ? 1.0f : -1.0f;
  shift(amp * side);
  for (int i = 0; i < cones; ++i) {
    const float gap = rng_.uniform(1.5f, 3.5f);
    path_.straight(gap * 0.5f);
    const Vec2 at = base + dir * glm::dot(path_.position() - base, dir);
    intents_.push_back({piece(PieceKind::Cone, at, heading, default_piece_size(PieceKind::Cone)), right * -side,
                        c_.clearance, 1.0f, true});
    path_.straight(gap * 0.5f);
    if (i + 1 < cones) {
      shift(-2.0f * amp * side);
      side = -side;
    }
  }
  shift(-amp * side);
  const Vec2 end = base + dir * glm::dot(path_.position() - base, dir);
  Lane l = lane({base, end}, amp + kCarHalfWidth + c_.clearance);
  lanes_.push_back(std::move(l));
}

void Layout::gates(int count) {
  // Pairs of posts the path threads, each pair offset sideways from the one before.
  const Vec2 base = path_.position(), dir = heading_direction(path_.travel()), right = right_of(dir);
  const float heading = path_.travel();
  const float spread = 1.0f + 1.5f * c_.difficulty;
  const float narrow = std::max(kSafetyMargin + 0.15f, c_.clearance * 0.9f);
  const bool walls = rng_.chance(0.5f);
  float offset = 0.0f;
  for (int i = 0; i < count; ++i) {
    const float next = rng_.uniform(-spread, spread);
    path_.straight(2.5f);
    shift(next - offset);
    offset = next;
    path_.straight(1.5f);
    const Vec2 at = base + dir * glm::dot(path_.position() - base, dir) + right * offset;
    for (float s : {-1.0f, 1.0f}) {
      LevelPiece post = walls ? edge_piece(Edge::Wall, at, heading, 1.2f)
                              : piece(PieceKind::Cone, at, heading, default_piece_size(PieceKind::Cone));
      post.center = at + right * (s * (kCarHalfWidth + narrow + post.size.x * 0.5f));
      intents_.push_back({post, right * s, narrow, 1.0f, true});
    }
    path_.straight(1.5f);
  }
  path_.straight(2.0f);
  shift(-offset);
  path_.straight(1.0f);
  const Vec2 end = base + dir * glm::dot(path_.position() - base, dir);
  lanes_.push_back(lane({base, end}, spread + kCarHalfWidth + c_.clearance + 0.4f));
}

void Layout::bay_row(int neighbours, int back_side) {
  // Parked cars in the bays either side, as near as the curve's bay clearance lets them.
  const Vec2 along = heading_direction(bay_.heading), side = right_of(along);
  const float pitch = kCarHalfWidth + c_.bay_clearance + 0.9f;
  for (int k = 1; k <= neighbours; ++k)
    for (float s : {-1.0f, 1.0f}) {
      if (k > 1 && !rng_.chance(0.6f)) continue;
      const float facing = rng_.chance(0.5f) ? bay_.heading : bay_.heading + 180.0f;
      auto car = edge_piece(Edge::Parked, bay_.center + side * (s * pitch * static_cast<float>(k)), facing, 4.4f);
      intents_.push_back({car, side * s, c_.bay_clearance, 3.0f, k == 1});
    }
  // The row's back: a kerb behind the bay, on the side away from the way in (ahead of a car
  // parked nose-in, behind one that backed in).
  const Vec2 behind = along * static_cast<float>(back_side);
  auto back = edge_piece(Edge::Kerb, bay_.center + behind * (bay_.size.y * 0.5f + 0.4f), bay_.heading + 90.0f,
                         2.0f * pitch * static_cast<float>(neighbours) + bay_.size.x);
  intents_.push_back({back, behind, c_.bay_clearance, 2.0f, false});
  // No lane edge in the row nor in front of it, where the car swings in (more so backing in).
  const float apron = back_side > 0 ? 1.5f : 3.0f;
  GroundBox row{bay_.center - behind * (apron * 0.5f),
                Vec2(pitch * (static_cast<float>(neighbours) + 0.5f) + 1.0f, bay_.size.y * 0.5f + 0.6f + apron * 0.5f),
                bay_.heading};
  keep_out_.push_back(row);
}

void Layout::nose_in() {
  straight(rng_.uniform(5.0f, 8.0f), false);
  bay_.center = path_.position();
  bay_.heading = path_.facing();
  bay_row(1 + static_cast<int>(c_.difficulty * 2.0f + 0.5f), 1);
}

void Layout::reverse_bay(int side) {
  // Drive past the bay, stop, and back into it round a quarter turn.
  const float r = reverse_radius();
  straight(r + rng_.uniform(5.0f, 8.0f), false);
  path_.change_gear();
  path_.arc(r, -90.0f * static_cast<float>(side));
  // Deeper bays later on: a longer way backwards in a straight line.
  path_.straight(rng_.uniform(1.5f, 2.5f) + 3.0f * c_.difficulty);
  bay_.center = path_.position();
  bay_.heading = path_.facing();
  bay_row(1 + static_cast<int>(c_.difficulty * 2.0f + 0.5f), -1);
}

void Layout::parallel(int side) {
  // Drive past the gap, stop, and reverse into it along an S of two arcs.
  const Vec2 dir = heading_direction(path_.travel()), right = right_of(dir) * static_cast<float>(side);
  const float heading = path_.facing();
  // The tightest reverse bends make the shortest gap; it still holds about two and a half cars.
  const float r = kReverseRadius;
  const float offset = lerp(3.4f, 2.6f, c_.difficulty);
  const float beta = std::acos(1.0f - offset / (2.0f * r));
  const float run = 2.0f * r * std::sin(beta);
  // Later on the car overshoots further and backs up straight along the parked cars first.
  const float back_up = 4.0f * c_.difficulty;
  const size_t mark = path_.mark();
  path_.straight(run + rng_.uniform(8.0f, 11.0f) + back_up);
  Lane l = lane(path_.trail(mark), kCarHalfWidth + c_.clearance);
  l.lined[side > 0 ? 1 : 0] = false;  // the parked cars and the kerb line that side
  lanes_.push_back(std::move(l));
  path_.change_gear();
  path_.straight(back_up);
  path_.arc(r, -beta * kDegrees * static_cast<float>(side));
  path_.arc(r, beta * kDegrees * static_cast<float>(side));
  bay_.center = path_.position();
  bay_.heading = heading;
  // The cars either side of the gap, as near as the bay clearance lets them.
  for (float s : {-1.0f, 1.0f}) {
    auto car = edge_piece(Edge::Parked, bay_.center + dir * (s * 4.6f), heading, 4.4f);
    intents_.push_back({car, dir * s, c_.bay_clearance, 12.0f, true});
    for (int k = 1; k <= 2; ++k) {
      auto more = edge_piece(Edge::Parked, bay_.center + dir * (s * (4.6f + 5.4f * static_cast<float>(k))), heading, 4.4f);
      intents_.push_back({more, dir * s, c_.bay_clearance, 12.0f, false});
    }
  }
  auto kerb = edge_piece(Edge::Kerb, bay_.center + right * (kCarHalfWidth + 0.6f), heading, 30.0f);
  intents_.push_back({kerb, right, c_.bay_clearance, 1.5f, false});
  keep_out_.push_back({bay_.center + right * 0.3f, Vec2(2.0f, 17.0f), heading});
}

void Layout::three_point(int side) {
  // Into the end of the lane, back round, and out the other way.
  // The reverse leg starts with the wheels at the other lock: a wider bend gives them time to swing over.
  const float r = std::max(7.0f, c_.radius * 0.9f), rr = reverse_radius() + 3.0f;
  const size_t mark = path_.mark();
  path_.arc(r, 90.0f * static_cast<float>(side));
  lanes_.push_back(lane(path_.trail(mark), kCarHalfWidth + c_.clearance));
  path_.change_gear();
  path_.arc(rr, 90.0f * static_cast<float>(side));
  path_.change_gear();
  const size_t mark2 = path_.mark();
  path_.arc(r, 90.0f * static_cast<float>(side));
  path_.straight(3.0f);
  lanes_.push_back(lane(path_.trail(mark2), kCarHalfWidth + c_.clearance));
}

void Layout::finish(bool reversing) {
  if (!reversing) return nose_in();
  if (c_.difficulty > 0.1f && rng_.chance(0.35f)) return parallel(free_side());
  reverse_bay(free_side());
}

void Layout::place(const SweptPath& swept, Intent in, bool edge, std::vector<GroundBox>& placed, LayoutResult& r) {
  GroundBox box = piece_box(in.piece);
  const bool harmless = is_harmless(in.piece.kind);
  if (edge) {
    for (const auto& k : keep_out_)
      if (boxes_closer_than(k, box, 1e-4f)) return;
  }
  if (!harmless) {
    // Move away from the path until the clearance holds.
    float moved = 0.0f;
    bool clear = false;
    for (int i = 0; i < 40 && !clear; ++i) {
      const float gap = swept.clearance(box, in.clearance);
      clear = gap >= in.clearance;
      if (clear) break;
      const float step = in.clearance - gap + 0.03f;
      moved += step;
      if (moved > in.max_push || glm::length(in.push) < 0.5f) {
        if (in.required) r.fail("no room for " + std::string(piece_object_prefix(in.piece.kind)));
        return;
      }
      box.center += in.push * step;
    }
    if (!clear) {
      if (in.required) r.fail("no room for " + std::string(piece_object_prefix(in.piece.kind)));
      return;
    }
  }
  // Pieces never stand in one another.
  for (const auto& p : placed)
    if (boxes_closer_than(p, box, edge ? 0.05f : 1e-4f)) {
      if (in.required && !harmless) r.fail(std::string(piece_object_prefix(in.piece.kind)) + " stands in another piece");
      if (edge || !in.required) return;
    }
  in.piece.center = round_mm(box.center);
  in.piece.heading = round_mm(std::remainder(in.piece.heading, 360.0f));
  in.piece.size = round_mm(in.piece.size);
  if (!harmless) placed.push_back(piece_box(in.piece));
  r.level.pieces.push_back(in.piece);
}

void Layout::edges(const SweptPath& swept, std::vector<GroundBox>& placed, LayoutResult& r) {
  for (const auto& l : lanes_) {
    for (int s = 0; s < 2; ++s) {
      if (!l.lined[s]) continue;
      const Edge e = l.edge[s];
      const float side = s == 0 ? -1.0f : 1.0f;
      const float spacing = e == Edge::Parked ? 6.0f : e == Edge::Cone ? c_.edge_spacing : 2.0f;
      // Runs of kerb, wall or paint in segments with a hand's breadth between them, so no two touch.
      const float length = e == Edge::Cone ? 0.4f : e == Edge::Parked ? 4.4f : spacing - 0.12f;
      float carry = spacing * 0.5f;
      for (size_t i = 1; i < l.guide.size(); ++i) {
        const Vec2 a = l.guide[i - 1], d = l.guide[i] - a;
        const float len = glm::length(d);
        if (len < 1e-4f) continue;
        const Vec2 dir = d / len, out = right_of(dir) * side;
        float at = carry;
        for (; at < len; at += spacing) {
          LevelPiece p = edge_piece(e, a + dir * at, direction_heading(dir), length);
          p.center += out * (l.half_width + p.size.x * 0.5f);
          place(swept, {p, out, c_.clearance, kMaxPush, false}, true, placed, r);
        }
        carry = at - len;
      }
    }
  }
}

LayoutResult Layout::build(LevelFamily family) {
  LayoutResult r;
  r.ok = true;
  const float d = c_.difficulty;
  straight(rng_.uniform(5.0f, 8.0f), false);
  switch (family) {
    case LevelFamily::Slalom:
      slalom(3 + static_cast<int>(d * 4.0f) + rng_.below(2));
      finish(reversing_);
      break;
    case LevelFamily::Turns: {
      const int turns = std::min(6, c_.turns + (d > 0.2f ? rng_.below(2) : 0));
      for (int i = 0; i < turns; ++i) turn(next_turn_sign(), rng_.uniform(lerp(12.0f, 6.0f, d), lerp(16.0f, 9.0f, d)));
      finish(reversing_);
      break;
    }
    case LevelFamily::Parallel: {
      // The street to the gap turns more often as the curve rises.
      for (int i = 0, n = lead_turns(2.5f); i < n; ++i) turn(next_turn_sign(), rng_.uniform(6.0f, 9.0f));
      parallel(free_side());
      break;
    }
    case LevelFamily::ReverseBay: {
      for (int i = 0, n = lead_turns(2.5f); i < n; ++i) turn(next_turn_sign(), rng_.uniform(7.0f, 11.0f));
      reverse_bay(free_side());
      break;
    }
    case LevelFamily::Gates:
      // Later gates come round a corner or two.
      for (int i = 0, n = lead_turns(2.0f); i < n; ++i) turn(next_turn_sign(), rng_.uniform(7.0f, 10.0f));
      gates(2 + static_cast<int>(d * 4.0f) + rng_.below(2));
      finish(reversing_);
      break;
    case LevelFamily::Mixed: {
      if (rng_.chance(0.5f))
        slalom(2 + rng_.below(2));
      else
        gates(2 + rng_.below(2));
      path_.straight(2.0f);
      if (reversing_ && d > 0.35f && rng_.chance(0.5f)) {
        three_point(mirror_);
        straight(rng_.uniform(6.0f, 9.0f));
        quarter_ = 1;
        mirror_ = -mirror_;
        finish(rng_.chance(c_.reverse_share));
      } else {
        for (int i = 0, n = 1 + rng_.below(2); i < n; ++i) turn(next_turn_sign(), rng_.uniform(7.0f, 10.0f));
        finish(reversing_);
      }
      break;
    }
  }

  LevelDefinition& L = r.level;
  L.number = number_;
  L.theme = theme_;
  L.title = std::string(family_name(family)) + ", " + theme_look(theme_).name;
  L.path = path_.segments();
  for (auto& seg : L.path)
    for (auto& p : seg.points) p = round_mm(p);
  bay_.center = L.path.back().points.back();
  bay_.heading = round_mm(std::remainder(bay_.heading, 360.0f));
  // The painted bay: wide enough for every car, the trigger well inside it.
  bay_.size = Vec2(round_mm(std::clamp(kCarHalfWidth * 2.0f + c_.bay_clearance * 1.2f, 2.6f, 3.4f)), 6.0f);
  if (family == LevelFamily::Parallel) bay_.size = Vec2(2.6f, 7.0f);
  L.bay = bay_;
  L.spawn = {Vec2(0.0f), 0.0f};

  const SweptPath swept(L.path);
  std::vector<GroundBox> placed;
  // Behind the start: a wall.
  auto back = edge_piece(Edge::Wall, Vec2(0.0f, -(kCarHalfLength + c_.clearance + 0.4f)), 90.0f, 6.0f);
  intents_.insert(intents_.begin(), {back, Vec2(0.0f, -1.0f), c_.clearance, 1.0f, false});
  for (auto& in : intents_)
    if (in.required) place(swept, in, false, placed, r);
  for (auto& in : intents_)
    if (!in.required) place(swept, in, false, placed, r);
  edges(swept, placed, r);

  // The ground: everything with room to spare, and a low wall round it.
  Vec2 lo = swept.low(), hi = swept.high();
  for (const auto& p : L.pieces) {
    Vec2 c[4];
    box_corners(piece_box(p), c);
    for (const auto& q : c) {
      lo = glm::min(lo, q);
      hi = glm::max(hi, q);
    }
  }
  lo -= Vec2(3.0f);
  hi += Vec2(3.0f);
  L.ground_center = round_mm((lo + hi) * 0.5f);
  L.ground_size = round_mm(hi - lo + Vec2(1.0f));
  // A night lot is lit from its edge, wherever a lamp keeps clear of the path and the bay's apron,
  // and away from the start, where a pole would stand between the chase camera and the car.
  if (theme_ == Theme::NightLot)
    for (const auto& lamp : lot_lamp_posts(L.ground_center, L.ground_size))
      if (glm::length(lamp.center - L.spawn.position) > 9.0f)
        place(swept, {lamp, Vec2(0.0f), c_.clearance, 0.0f, false}, true, placed, r);
  const Vec2 gc = L.ground_center, gh = L.ground_size * 0.5f - Vec2(kBoundaryInset);
  for (int s : {-1, 1}) {
    auto wall = edge_piece(Edge::Wall, gc + Vec2(0.0f, gh.y * static_cast<float>(s)), 90.0f, gh.x * 2.0f);
    L.pieces.push_back(wall);
    wall = edge_piece(Edge::Wall, gc + Vec2(gh.x * static_cast<float>(s), 0.0f), 0.0f, gh.y * 2.0f);
    L.pieces.push_back(wall);
  }
  int counters[static_cast<int>(PieceKind::LampPost) + 1] = {};
  for (auto& p : L.pieces) {
    p.center = round_mm(p.center);
    p.size = round_mm(p.size);
    p.name = std::string(piece_object_prefix(p.kind)) + "_" + std::to_string(++counters[static_cast<int>(p.kind)]);
  }

  if (r.ok) check_layout(L, swept, "generated level " + std::to_string(number_), r);
  return r;
}

}  // namespace

LayoutResult lay_out_level(int number, const LevelPlan& plan, const LevelCurve& curve, Theme theme, uint64_t seed) {
  Layout layout(number, curve, plan.reversing, theme, seed);
  return layout.build(plan.family);
}

}  // namespace content
