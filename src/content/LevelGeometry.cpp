#include "content/LevelGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace content {

using engine::Vec2;

namespace {

constexpr float kRadians = 0.017453292f;

Vec2 right_of(Vec2 forward) { return Vec2(forward.y, -forward.x); }

float point_segment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float u = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * u));
}

// The widest gap between the two boxes along their edge directions: positive when some
// axis separates them, and never more than their distance (so a cheap lower bound of it).
float separating_gap(const Vec2 a[4], const Vec2 b[4]) {
  float gap = -std::numeric_limits<float>::max();
  for (const Vec2* poly : {a, b})
    for (int e = 0; e < 2; ++e) {
      const Vec2 axis = glm::normalize(poly[e + 1] - poly[e]);
      float amin = std::numeric_limits<float>::max(), amax = -amin, bmin = amin, bmax = -amin;
      for (int i = 0; i < 4; ++i) {
        const float pa = glm::dot(a[i], axis), pb = glm::dot(b[i], axis);
        amin = std::min(amin, pa);
        amax = std::max(amax, pa);
        bmin = std::min(bmin, pb);
        bmax = std::max(bmax, pb);
      }
      gap = std::max(gap, std::max(bmin - amax, amin - bmax));
    }
  return gap;
}

float corners_distance(const Vec2 ca[4], const Vec2 cb[4]) {
  if (separating_gap(ca, cb) < 0.0f) return 0.0f;
  float d = std::numeric_limits<float>::max();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      d = std::min(d, point_segment(ca[i], cb[j], cb[(j + 1) % 4]));
      d = std::min(d, point_segment(cb[i], ca[j], ca[(j + 1) % 4]));
    }
  return d;
}

float radius_of(const GroundBox& b) { return glm::length(b.half); }

// Metres from a point to a box (0 inside it).
float point_box(Vec2 p, const GroundBox& b) {
  const Vec2 f = heading_direction(b.heading), r = right_of(f), d = p - b.center;
  const Vec2 local(std::abs(glm::dot(d, r)) - b.half.x, std::abs(glm::dot(d, f)) - b.half.y);
  return glm::length(glm::max(local, Vec2(0.0f)));
}

}  // namespace

Vec2 heading_direction(float degrees) { return Vec2(std::sin(degrees * kRadians), std::cos(degrees * kRadians)); }

float direction_heading(Vec2 d) { return std::atan2(d.x, d.y) / kRadians; }

void box_corners(const GroundBox& b, Vec2 out[4]) {
  const Vec2 f = heading_direction(b.heading), r = right_of(f);
  const Vec2 x = r * b.half.x, z = f * b.half.y;
  out[0] = b.center - x - z;
  out[1] = b.center + x - z;
  out[2] = b.center + x + z;
  out[3] = b.center - x + z;
}

float box_distance(const GroundBox& a, const GroundBox& b) {
  Vec2 ca[4], cb[4];
  box_corners(a, ca);
  box_corners(b, cb);
  return corners_distance(ca, cb);
}

bool boxes_closer_than(const GroundBox& a, const GroundBox& b, float metres) {
  // Bounding circles first: most pairs of a level are far apart.
  if (glm::length(a.center - b.center) - radius_of(a) - radius_of(b) >= metres) return false;
  return box_distance(a, b) < metres;
}

GroundBox piece_box(const LevelPiece& p) { return {p.center, p.size * 0.5f, p.heading}; }

bool is_harmless(PieceKind kind) { return kind == PieceKind::Bump || kind == PieceKind::Line; }

SweptPath::SweptPath(const std::vector<PathSegment>& path, float step) {
  const Vec2 half(kEnvelopeWidth * 0.5f, kEnvelopeLength * 0.5f);
  low_ = Vec2(std::numeric_limits<float>::max());
  high_ = -low_;
  for (const auto& seg : path) {
    // Resample the segment every `step` metres of arc.
    std::vector<Vec2> pts;
    const auto& src = seg.points;
    pts.push_back(src.front());
    float carry = 0.0f;
    for (size_t i = 1; i < src.size(); ++i) {
      const Vec2 a = src[i - 1], d = src[i] - a;
      const float len = glm::length(d);
      float s = step - carry;
      for (; s < len; s += step) pts.push_back(a + d * (s / len));
      carry = len - (s - step);
    }
    if (glm::length(pts.back() - src.back()) > 1e-3f) pts.push_back(src.back());
    const float gear = seg.direction == PathDirection::Reverse ? -1.0f : 1.0f;
    for (size_t i = 0; i < pts.size(); ++i) {
      const Vec2 a = pts[i == 0 ? 0 : i - 1], b = pts[std::min(i + 1, pts.size() - 1)];
      if (glm::length(b - a) < 1e-4f) continue;
      const Vec2 travel = glm::normalize(b - a);
      const float facing = direction_heading(travel * gear);
      // The turn of the path over about 2 m, for the heading's lag on a bend.
      const size_t w = static_cast<size_t>(std::max(1.0f, 1.0f / step));
      const Vec2 p0 = pts[i >= w ? i - w : 0], p1 = pts[i], p2 = pts[std::min(i + w, pts.size() - 1)];
      float lag = 0.0f;
      if (glm::length(p1 - p0) > 1e-3f && glm::length(p2 - p1) > 1e-3f) {
        const float turn = std::remainder(direction_heading(p2 - p1) - direction_heading(p1 - p0), 360.0f);
        const float arc = glm::length(p1 - p0) + glm::length(p2 - p1);
        const float k = std::abs(turn) * kRadians / arc;
        // The heading points out of the bend by asin(d k), whichever way the car travels on it.
        lag = std::asin(std::min(1.0f, kEnvelopeHalfWheelbase * k)) / kRadians * (turn > 0.0f ? -gear : gear);
      }
      // Reversing from a standstill the car starts behind its bend and turns harder to catch
      // up, swinging its front wider: up to three times the lag (measured in every car).
      const int turns = gear < 0.0f ? 3 : 1;
      for (int k = 0; k <= turns; ++k) {
        const float h = facing + lag * static_cast<float>(k);
        const GroundBox box{pts[i], half, h};
        boxes_.push_back(box);
        centers_.push_back(pts[i]);
        std::array<Vec2, 4>& c = corners_.emplace_back();
        box_corners(box, c.data());
        for (const Vec2& q : c) {
          low_ = glm::min(low_, q);
          high_ = glm::max(high_, q);
        }
      }
    }
  }
  if (boxes_.empty()) return;
  columns_ = static_cast<int>((high_.x - low_.x) / kCell) + 1;
  rows_ = static_cast<int>((high_.y - low_.y) / kCell) + 1;
  cells_.resize(static_cast<size_t>(columns_) * static_cast<size_t>(rows_));
  for (size_t i = 0; i < centers_.size(); ++i)
    cells_[static_cast<size_t>(cell_z(centers_[i].y) * columns_ + cell_x(centers_[i].x))].push_back(
        static_cast<uint32_t>(i));
}

int SweptPath::cell_x(float x) const {
  return std::clamp(static_cast<int>(std::floor((x - low_.x) / kCell)), 0, columns_ - 1);
}
int SweptPath::cell_z(float z) const {
  return std::clamp(static_cast<int>(std::floor((z - low_.y) / kCell)), 0, rows_ - 1);
}

float SweptPath::clearance(const GroundBox& box, float limit) const {
  if (boxes_.empty()) return limit;
  float best = limit;
  const float envelope_radius = glm::length(Vec2(kEnvelopeWidth, kEnvelopeLength)) * 0.5f;
  Vec2 query[4];
  box_corners(box, query);
  const float reach = radius_of(box) + envelope_radius;
  // Only centres within reach + limit can be nearer than the limit.
  const float r = reach + limit;
  for (int z = cell_z(box.center.y - r); z <= cell_z(box.center.y + r); ++z)
    for (int x = cell_x(box.center.x - r); x <= cell_x(box.center.x + r); ++x)
      for (uint32_t i : cells_[static_cast<size_t>(z * columns_ + x)]) {
        // A footprint is no nearer than its centre's distance less its own bounding circle,
        // nor than the gap along an axis that separates the two.
        if (point_box(centers_[i], box) - envelope_radius >= best) continue;
        const Vec2* c = corners_[i].data();
        if (separating_gap(c, query) >= best) continue;
        best = std::min(best, corners_distance(c, query));
        if (best <= 0.0f) return 0.0f;
      }
  return best;
}

std::optional<NearestPiece> nearest_piece(const LevelDefinition& level, const SweptPath& swept, float limit) {
  std::optional<NearestPiece> out;
  for (size_t i = 0; i < level.pieces.size(); ++i) {
    if (is_harmless(level.pieces[i].kind)) continue;
    const float c = swept.clearance(piece_box(level.pieces[i]), limit);
    if (!out || c < out->clearance) out = NearestPiece{i, c};
  }
  return out;
}

}  // namespace content
