#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/graphics/Mesh.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Every face gets its own vertices so the normals stay flat. Faces are wound
// counter-clockwise seen from outside (right-hand rule gives the outward normal);
// all shapes are convex around the origin, so a face whose normal points inwards
// is simply turned round.
class Builder {
 public:
  explicit Builder(MeshGeometry& g) : g_(g) {}

  void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ua, Vec2 ub, Vec2 uc, Vec2 ud) {
    Vec3 n = glm::cross(c - a, d - b);  // robust for quads with one collapsed edge
    float len = glm::length(n);
    if (len < 1e-10f) return;
    n /= len;
    Vec3 centre = (a + b + c + d) * 0.25f;
    if (glm::dot(n, centre) < 0.0f) {
      std::swap(b, d);
      std::swap(ub, ud);
      n = -n;
    }
    // A bent quad (on rounded corners) is shaded as two flat triangles.
    Vec3 n0 = glm::cross(b - a, c - a), n1 = glm::cross(c - a, d - a);
    if (glm::length(n0) > 1e-12f && glm::length(n1) > 1e-12f && glm::dot(glm::normalize(n0), glm::normalize(n1)) < 0.9999f) {
      triangle(a, b, c, ua, ub, uc);
      triangle(a, c, d, ua, uc, ud);
      return;
    }
    auto base = static_cast<uint32_t>(g_.vertices.size());
    g_.vertices.push_back({a, n, ua});
    g_.vertices.push_back({b, n, ub});
    g_.vertices.push_back({c, n, uc});
    g_.vertices.push_back({d, n, ud});
    // A quad with one collapsed edge (at a pole or a cone tip) is a triangle: drop the empty half.
    auto half = [&](uint32_t i, uint32_t j, uint32_t k, Vec3 p, Vec3 q, Vec3 r) {
      if (glm::length(glm::cross(q - p, r - p)) > 1e-12f) g_.indices.insert(g_.indices.end(), {base + i, base + j, base + k});
    };
    half(0, 1, 2, a, b, c);
    half(0, 2, 3, a, c, d);
  }

  // One triangle already wound counter-clockwise from outside.
  void triangle(Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc) {
    Vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    if (len < 1e-12f) return;
    n /= len;
    auto base = static_cast<uint32_t>(g_.vertices.size());
    g_.vertices.push_back({a, n, ua});
    g_.vertices.push_back({b, n, ub});
    g_.vertices.push_back({c, n, uc});
    g_.indices.insert(g_.indices.end(), {base, base + 1, base + 2});
  }

  void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) { quad(a, b, c, d, {0, 0}, {1, 0}, {1, 1}, {0, 1}); }

 private:
  MeshGeometry& g_;
};

void box(Builder& b, Vec3 s) {
  Vec3 h = s * 0.5f;
  b.quad({-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z});
  b.quad({h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z});
  b.quad({h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z});
  b.quad({-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z});
  b.quad({-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z});
  b.quad({-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z});
}

// A box whose edges and corners are rounded with `radius`, `seg` facets on each side
// of the 45-degree seam between two faces. Each face is a grid whose outer bands
// bend away from the face: position = inner box corner + radius * direction.
void rounded_box(Builder& b, Vec3 s, float radius, int seg) {
  Vec3 h = s * 0.5f;
  float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  if (r <= 1e-6f) {
    box(b, s);
    return;
  }
  Vec3 inner = h - Vec3(r);
  struct Step {
    float c;  // -1 or +1: which inner face plane
    float t;  // tangent of the bend angle
  };
  std::vector<Step> steps;
  for (int k = 0; k <= seg; ++k) steps.push_back({-1.0f, -std::tan(0.25f * kPi * float(seg - k) / float(seg))});
  for (int k = 0; k <= seg; ++k) steps.push_back({1.0f, std::tan(0.25f * kPi * float(k) / float(seg))});
  const int n = static_cast<int>(steps.size());
  for (int axis = 0; axis < 3; ++axis) {
    int ua = (axis + 1) % 3, va = (axis + 2) % 3;
    for (float side : {-1.0f, 1.0f}) {
      auto point = [&](int i, int j) {
        Vec3 dir, base;
        dir[axis] = side;
        dir[ua] = steps[size_t(i)].t;
        dir[va] = steps[size_t(j)].t;
        base[axis] = side * inner[axis];
        base[ua] = steps[size_t(i)].c * inner[ua];
        base[va] = steps[size_t(j)].c * inner[va];
        return base + r * glm::normalize(dir);
      };
      // Each face in its own cell of a 3 x 2 atlas (see MeshShape), so the rear can carry lights alone.
      const Vec2 cell(static_cast<float>(axis), side < 0.0f ? 0.0f : 1.0f);
      auto uv = [&](Vec3 p) {
        return (cell + glm::clamp(Vec2(p[ua] / s[ua] + 0.5f, p[va] / s[va] + 0.5f), 0.0f, 1.0f)) / Vec2(3.0f, 2.0f);
      };
      for (int i = 0; i + 1 < n; ++i)
        for (int j = 0; j + 1 < n; ++j) {
          Vec3 p0 = point(i, j), p1 = point(i + 1, j), p2 = point(i + 1, j + 1), p3 = point(i, j + 1);
          b.quad(p0, p1, p2, p3, uv(p0), uv(p1), uv(p2), uv(p3));
        }
    }
  }
}

// A profile point: distance from the axis (0..1 of the radius) and position along the axis (metres).
struct ProfilePoint {
  float r;
  float a;
};

// Sweeps `profile` (from one end of the axis to the other) around the axis `axis`
// (0 = x, 1 = y) in `segments` facets. Radii are scaled to the half extents across.
void revolve(Builder& b, const std::vector<ProfilePoint>& profile, int segments, int axis, Vec2 radii) {
  segments = std::max(segments, 3);
  std::vector<float> arc(profile.size(), 0.0f);
  for (size_t i = 1; i < profile.size(); ++i)
    arc[i] = arc[i - 1] + std::hypot(profile[i].r - profile[i - 1].r, profile[i].a - profile[i - 1].a);
  float total = arc.back() > 0.0f ? arc.back() : 1.0f;
  // With few segments the ring polygon falls short of the box: stretch it to fill the extents.
  float cmin = 1.0f, cmax = -1.0f, smin = 1.0f, smax = -1.0f;
  for (int k = 0; k < segments; ++k) {
    float ang = 2.0f * kPi * float(k) / float(segments);
    cmin = std::min(cmin, std::cos(ang)), cmax = std::max(cmax, std::cos(ang));
    smin = std::min(smin, std::sin(ang)), smax = std::max(smax, std::sin(ang));
  }
  auto point = [&](const ProfilePoint& p, int k) {
    float ang = 2.0f * kPi * float(k) / float(segments);
    float c = (std::cos(ang) - 0.5f * (cmin + cmax)) / (0.5f * (cmax - cmin)) * p.r;
    float s = (std::sin(ang) - 0.5f * (smin + smax)) / (0.5f * (smax - smin)) * p.r;
    if (axis == 1) return Vec3(c * radii.x, p.a, s * radii.y);
    return Vec3(p.a, c * radii.x, s * radii.y);
  };
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    float v0 = arc[i] / total, v1 = arc[i + 1] / total;
    for (int k = 0; k < segments; ++k) {
      float u0 = float(k) / float(segments), u1 = float(k + 1) / float(segments);
      b.quad(point(profile[i], k), point(profile[i], k + 1), point(profile[i + 1], k + 1), point(profile[i + 1], k),
             {u0, v0}, {u1, v0}, {u1, v1}, {u0, v1});
    }
  }
}

std::vector<ProfilePoint> sphere_profile(int rings, float half_height) {
  std::vector<ProfilePoint> p;
  for (int i = 0; i <= rings; ++i) {
    float t = -0.5f * kPi + kPi * float(i) / float(rings);
    p.push_back({std::cos(t), std::sin(t) * half_height});
  }
  p.front().r = 0.0f;
  p.back().r = 0.0f;
  return p;
}

std::vector<ProfilePoint> capsule_profile(int rings, float radius, float half_height) {
  // Hemispheres of `radius` (in metres along the axis) on a straight middle part.
  float straight = std::max(half_height - radius, 0.0f);
  float cap = std::min(radius, half_height);
  int half = std::max(rings / 2, 2);
  std::vector<ProfilePoint> p;
  for (int i = 0; i <= half; ++i) {
    float t = -0.5f * kPi + 0.5f * kPi * float(i) / float(half);
    p.push_back({std::cos(t), -straight + std::sin(t) * cap});
  }
  for (int i = 0; i <= half; ++i) {
    float t = 0.5f * kPi * float(i) / float(half);
    if (i == 0 && straight <= 0.0f) continue;
    p.push_back({std::cos(t), straight + std::sin(t) * cap});
  }
  p.front().r = 0.0f;
  p.back().r = 0.0f;
  return p;
}

}  // namespace

MeshGeometry generate_geometry(MeshShape shape, Vec3 size, int detail, float param) {
  MeshGeometry g;
  Builder b(g);
  Vec3 h = size * 0.5f;
  int segments = std::clamp(detail, 3, 256);
  switch (shape) {
    case MeshShape::Box:
      box(b, size);
      break;
    case MeshShape::RoundedBox:
      rounded_box(b, size, param, std::clamp(detail / 8, 1, 4));
      break;
    case MeshShape::LightBar:
      // A slim bar: the ends and long edges rounded by most of its thickness.
      rounded_box(b, size, 0.45f * std::min(size.y, size.z), 2);
      break;
    case MeshShape::Plane: {
      // One picture over the whole plane, or (param > 0) one every `param` metres.
      const Vec2 uv = param > 0.0f ? Vec2(size.x, size.z) / param : Vec2(1.0f);
      b.quad({-h.x, 0, h.z}, {h.x, 0, h.z}, {h.x, 0, -h.z}, {-h.x, 0, -h.z}, {0, uv.y}, {uv.x, uv.y}, {uv.x, 0}, {0, 0});
      break;
    }
    case MeshShape::Cylinder:
      revolve(b, {{0.0f, -h.y}, {1.0f, -h.y}, {1.0f, h.y}, {0.0f, h.y}}, segments, 1, {h.x, h.z});
      break;
    case MeshShape::Cone: {
      float top = std::clamp(param, 0.0f, 1.0f);
      std::vector<ProfilePoint> p{{0.0f, -h.y}, {1.0f, -h.y}, {top, h.y}};
      if (top > 0.0f) p.push_back({0.0f, h.y});
      revolve(b, p, segments, 1, {h.x, h.z});
      break;
    }
    case MeshShape::Sphere:
      revolve(b, sphere_profile(std::max(segments / 2, 2), h.y), segments, 1, {h.x, h.z});
      break;
    case MeshShape::Capsule:
      revolve(b, capsule_profile(std::max(segments / 2, 4), std::min(h.x, h.z), h.y), segments, 1, {h.x, h.z});
      break;
    case MeshShape::Wheel: {
      // A tyre along x: flat sidewalls, the tread chamfered into them.
      float w = h.x;
      std::vector<ProfilePoint> p{{0.0f, -w}, {0.86f, -w}, {1.0f, -0.7f * w}, {1.0f, 0.7f * w}, {0.86f, w}, {0.0f, w}};
      revolve(b, p, segments, 0, {h.y, h.z});
      break;
    }
    case MeshShape::Custom:
      break;  // handed over whole by its maker; nothing to generate
  }
  if (g.vertices.empty()) {
    g.bounds_min = g.bounds_max = Vec3(0.0f);
    return g;
  }
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const auto& v : g.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  g.bounds_min = lo;
  g.bounds_max = hi;
  return g;
}

}  // namespace engine
