#include "vehicle/PartMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <vector>

#include "vehicle/BodyLoft.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kRound = 28;  // segments round a wheel

struct ProfilePoint {
  float x, r;
  bool sharp = false;  // a crease: the normals either side differ
};

// Builds closed pieces into one geometry; each piece is turned to face outwards and shaded
// smooth over its shared vertices (flat where faces have their own).
class Parts {
 public:
  explicit Parts(Vec2 uv = Vec2(0.5f)) : uv_(uv) {}

  // Revolves `profile` (x along the axis, r from it) round the x axis.
  void lathe(const std::vector<ProfilePoint>& profile, bool loop, int segments = kRound) {
    begin();
    std::vector<size_t> entries;  // profile index per column; creases twice
    std::vector<bool> joins;
    for (size_t i = 0; i < profile.size(); ++i) {
      entries.push_back(i);
      joins.push_back(!profile[i].sharp);
      if (profile[i].sharp) {
        entries.push_back(i);
        joins.push_back(true);
      }
    }
    if (loop) {  // back to the start, a column of its own
      entries.push_back(0);
      joins.push_back(false);
    }
    if (!joins.empty()) joins.back() = false;
    const auto base = static_cast<uint32_t>(g_.vertices.size());
    for (size_t e = 0; e < entries.size(); ++e)
      for (int s = 0; s < segments; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const ProfilePoint& p = profile[entries[e]];
        g_.vertices.push_back({Vec3(p.x, p.r * std::cos(a), p.r * std::sin(a)), Vec3(0.0f), uv_});
      }
    auto at = [&](size_t e, int s) { return base + static_cast<uint32_t>(e * static_cast<size_t>(segments) + static_cast<size_t>(s % segments)); };
    for (size_t e = 0; e + 1 < entries.size(); ++e) {
      if (!joins[e]) continue;
      for (int s = 0; s < segments; ++s) quad(at(e, s), at(e, s + 1), at(e + 1, s + 1), at(e + 1, s));
    }
    end();
  }

  // A solid of eight corners (0-3 one end, 4-7 the other, in the same turn), flat-shaded.
  void hexahedron(const std::array<Vec3, 8>& c) {
    begin();
    const int faces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
    for (const auto& f : faces) {
      const auto b = static_cast<uint32_t>(g_.vertices.size());
      for (int k : f) g_.vertices.push_back({c[static_cast<size_t>(k)], Vec3(0.0f), uv_});
      quad(b, b + 1, b + 2, b + 3);
    }
    end();
  }

  // A box from its centre and full size.
  void box(Vec3 centre, Vec3 size) {
    const Vec3 h = size * 0.5f;
    hexahedron({centre + Vec3(-h.x, -h.y, -h.z), centre + Vec3(h.x, -h.y, -h.z), centre + Vec3(h.x, -h.y, h.z),
                centre + Vec3(-h.x, -h.y, h.z), centre + Vec3(-h.x, h.y, -h.z), centre + Vec3(h.x, h.y, -h.z),
                centre + Vec3(h.x, h.y, h.z), centre + Vec3(-h.x, h.y, h.z)});
  }

  void set_uv(Vec2 uv) { uv_ = uv; }
  // Applies `f` to the positions of everything added since `from` (a vertex count).
  template <class F>
  void reshape(size_t from, F f) {
    for (size_t i = from; i < g_.vertices.size(); ++i) g_.vertices[i].position = f(g_.vertices[i].position);
  }
  size_t vertex_count() const { return g_.vertices.size(); }

  MeshGeometry finish() {
    // Normals once every piece is in place (reshape may have moved them).
    for (auto& v : g_.vertices) v.normal = Vec3(0.0f);
    for (size_t t = 0; t + 2 < g_.indices.size(); t += 3) {
      auto& a = g_.vertices[g_.indices[t]];
      auto& b = g_.vertices[g_.indices[t + 1]];
      auto& c = g_.vertices[g_.indices[t + 2]];
      const Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
      a.normal += n;
      b.normal += n;
      c.normal += n;
    }
    g_.bounds_min = Vec3(1e9f);
    g_.bounds_max = Vec3(-1e9f);
    for (auto& v : g_.vertices) {
      const float len = glm::length(v.normal);
      v.normal = len > 1e-12f ? v.normal / len : Vec3(0.0f, 1.0f, 0.0f);
      g_.bounds_min = glm::min(g_.bounds_min, v.position);
      g_.bounds_max = glm::max(g_.bounds_max, v.position);
    }
    return std::move(g_);
  }

 private:
  void begin() { piece_ = g_.indices.size(); }
  // Turns the piece round if it encloses negative volume (its faces wound inwards).
  void end() {
    double volume = 0.0;
    for (size_t t = piece_; t + 2 < g_.indices.size(); t += 3)
      volume += static_cast<double>(glm::dot(g_.vertices[g_.indices[t]].position,
                                             glm::cross(g_.vertices[g_.indices[t + 1]].position,
                                                        g_.vertices[g_.indices[t + 2]].position)));
    if (volume < 0.0)
      for (size_t t = piece_; t + 2 < g_.indices.size(); t += 3) std::swap(g_.indices[t + 1], g_.indices[t + 2]);
  }
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    for (auto [p, q, r] : {std::array<uint32_t, 3>{a, b, c}, std::array<uint32_t, 3>{a, c, d}}) {
      const Vec3 n = glm::cross(g_.vertices[q].position - g_.vertices[p].position,
                                g_.vertices[r].position - g_.vertices[p].position);
      if (glm::length(n) > 1e-10f) g_.indices.insert(g_.indices.end(), {p, q, r});
    }
  }

  MeshGeometry g_;
  size_t piece_ = 0;
  Vec2 uv_;
};

// The rim's outer radius inside a tyre of `radius`.
float rim_radius(float radius) { return radius * 0.68f; }

}  // namespace

MeshGeometry tyre_geometry(float radius, float width) {
  const float w = width * 0.5f, ri = rim_radius(radius), R = radius, wall = R - ri;
  std::vector<ProfilePoint> p = {{-0.86f * w, ri, true}, {0.86f * w, ri, true}};
  // The outer sidewall bulges, then rounds over the shoulder into the tread.
  for (auto [fx, fr] : {std::pair{0.97f, 0.25f}, {1.0f, 0.5f}, {0.97f, 0.75f}, {0.9f, 0.9f}, {0.78f, 0.97f}})
    p.push_back({fx * w, ri + fr * wall});
  // The tread with three grooves.
  const float g = 0.012f, gw = 0.025f * width / 0.24f;
  p.push_back({0.62f * w, R});
  for (float c : {0.36f, 0.0f, -0.36f}) {
    p.push_back({c * w + gw, R, true});
    p.push_back({c * w + gw, R - g, true});
    p.push_back({c * w - gw, R - g, true});
    p.push_back({c * w - gw, R, true});
  }
  p.push_back({-0.62f * w, R});
  for (auto [fx, fr] : {std::pair{0.78f, 0.97f}, {0.9f, 0.9f}, {0.97f, 0.75f}, {1.0f, 0.5f}, {0.97f, 0.25f}})
    p.push_back({-fx * w, ri + fr * wall});
  Parts parts;
  parts.lathe(p, true);
  return parts.finish();
}

Vec4 rim_finish(int variant) {
  static const Vec4 finishes[] = {{0.55f, 0.57f, 0.6f, 1.0f}, {0.86f, 0.87f, 0.9f, 1.0f},
                                  {0.1f, 0.1f, 0.11f, 1.0f}, {0.83f, 0.64f, 0.25f, 1.0f}};
  return finishes[static_cast<size_t>(variant) % std::size(finishes)];
}

MeshGeometry rim_geometry(int variant, float radius, float width) {
  const int design = variant % 4;
  const float ri = rim_radius(radius) - 0.003f, w = width * 0.5f;
  const float face = 0.8f * w;                                   // the rim's outer edge
  const float dish = (design == 3 ? 0.07f : design == 0 ? 0.03f : 0.045f) + 0.01f * static_cast<float>(variant / 4);
  const float lip = 0.028f;
  Parts parts;
  // The barrel and its lip.
  parts.lathe({{-0.8f * w, ri, true}, {face, ri, true}, {face, ri - lip, true}, {-0.8f * w, ri - lip, true}}, true);
  const float hub_x = face - dish, hub_r = 0.3f * ri;
  if (design == 0) {
    // A pressed steel disc, dished, with a raised ring and a small cap.
    parts.lathe({{hub_x, 0.0f}, {hub_x + 0.004f, 0.45f * ri}, {hub_x + dish * 0.55f, 0.62f * ri, true},
                 {hub_x + dish * 0.45f, 0.78f * ri, true}, {face - 0.004f, ri - lip * 0.6f, true},
                 {face - 0.02f, ri - lip * 0.6f, true}, {hub_x - 0.02f, 0.5f * ri}, {hub_x - 0.02f, 0.0f}},
                false, kRound);
  } else {
    const int spokes = design == 1 ? 5 : design == 2 ? 10 : 12;
    const float root_w = design == 1 ? 0.34f * ri : design == 2 ? 0.1f * ri : 0.09f * ri;
    const float tip_w = design == 1 ? 0.2f * ri : design == 2 ? 0.07f * ri : 0.06f * ri;
    const float t = design == 2 ? 0.022f : 0.03f;
    for (int k = 0; k < spokes; ++k) {
      float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(spokes);
      if (design == 3) a = 2.0f * kPi * static_cast<float>(k / 2) / 6.0f + (k % 2 ? 0.13f : -0.13f);
      const Vec3 radial(0.0f, std::cos(a), std::sin(a)), across(0.0f, -std::sin(a), std::cos(a));
      const float r0 = hub_r * 0.8f, r1 = ri - lip * 0.5f;
      // Each spoke leans from the recessed hub out to the rim's edge.
      const Vec3 root = Vec3(hub_x, 0.0f, 0.0f) + radial * r0, tip = Vec3(face - 0.004f, 0.0f, 0.0f) + radial * r1;
      const Vec3 back(-t, 0.0f, 0.0f);
      parts.hexahedron({root - across * root_w * 0.5f, tip - across * tip_w * 0.5f, tip + across * tip_w * 0.5f,
                        root + across * root_w * 0.5f, root - across * root_w * 0.5f + back,
                        tip - across * tip_w * 0.5f + back, tip + across * tip_w * 0.5f + back,
                        root + across * root_w * 0.5f + back});
    }
    // The hub with its centre cap.
    parts.lathe({{hub_x - 0.04f, 0.0f}, {hub_x - 0.04f, hub_r, true}, {hub_x + 0.008f, hub_r, true},
                 {hub_x + 0.016f, hub_r * 0.6f}, {hub_x + 0.02f, 0.0f}},
                false, 20);
  }
  // Wheel nuts round the hub.
  const int nuts = design == 2 ? 6 : 5;
  for (int k = 0; k < nuts; ++k) {
    const float a = 2.0f * kPi * (static_cast<float>(k) + 0.5f) / static_cast<float>(nuts);
    const float r = hub_r * (design == 0 ? 1.1f : 0.72f);
    parts.box(Vec3(hub_x + (design == 0 ? 0.006f : 0.012f), r * std::cos(a), r * std::sin(a)), Vec3(0.016f, 0.018f, 0.018f));
  }
  return parts.finish();
}

MeshGeometry spoiler_geometry(int variant, float width) {
  Parts parts(body_atlas::kPaintUv);
  auto wedge = [&](float half, float z_front, float z_rear, float y_front, float y_rear, float y0, float overhang) {
    // Bottom on y0 from z_front to z_rear, top rising to the trailing edge.
    parts.hexahedron({Vec3(-half, y0, z_rear), Vec3(half, y0, z_rear), Vec3(half, y0, z_front), Vec3(-half, y0, z_front),
                      Vec3(-half, y_rear, z_rear - overhang), Vec3(half, y_rear, z_rear - overhang),
                      Vec3(half, y_front, z_front), Vec3(-half, y_front, z_front)});
  };
  if (variant == 0) {
    wedge(0.43f * width, 0.13f, 0.0f, 0.004f, 0.04f, -0.005f, 0.01f);
    return parts.finish();
  }
  if (variant == 1) {
    wedge(0.45f * width, 0.42f, 0.0f, 0.004f, 0.1f, -0.005f, 0.05f);
    return parts.finish();
  }
  const bool tall = variant % 2 == 1;
  const float lift = (tall ? 0.3f : 0.15f) + 0.05f * static_cast<float>((variant - 2) / 2);
  const float span = width * (tall ? 0.9f : 0.84f), chord = tall ? 0.3f : 0.26f;
  for (float x : {-0.3f * width, 0.3f * width}) {
    // Stands leaning back a little.
    const float hw = 0.018f, sweep = tall ? 0.06f : 0.02f;
    parts.hexahedron({Vec3(x - hw, -0.005f, 0.14f), Vec3(x + hw, -0.005f, 0.14f), Vec3(x + hw, -0.005f, 0.02f),
                      Vec3(x - hw, -0.005f, 0.02f), Vec3(x - hw, lift, 0.12f - sweep), Vec3(x + hw, lift, 0.12f - sweep),
                      Vec3(x + hw, lift, 0.02f - sweep), Vec3(x - hw, lift, 0.02f - sweep)});
  }
  // The wing: thick at its leading edge, thin and raised at the trailing one.
  const float z_front = 0.18f, z_rear = z_front - chord, h = span * 0.5f;
  parts.hexahedron({Vec3(-h, lift - 0.01f, z_rear), Vec3(h, lift - 0.01f, z_rear), Vec3(h, lift - 0.02f, z_front),
                    Vec3(-h, lift - 0.02f, z_front), Vec3(-h, lift + 0.04f, z_rear), Vec3(h, lift + 0.04f, z_rear),
                    Vec3(h, lift + 0.025f, z_front), Vec3(-h, lift + 0.025f, z_front)});
  if (tall)
    for (float x : {-h, h}) parts.box(Vec3(x, lift + 0.01f, z_front - chord * 0.5f), Vec3(0.016f, 0.16f, chord + 0.06f));
  return parts.finish();
}

MeshGeometry light_bar_geometry(Vec3 size) {
  Parts parts(Vec2(0.5f, 0.1f));
  const float base_h = size.y * 0.4f;
  parts.box(Vec3(0.0f, -size.y * 0.5f + base_h * 0.5f, 0.0f), Vec3(size.x, base_h, size.z));
  // Two lenses, each a rounded pill along the bar, their lower halves inside the base.
  const float r = size.y - base_h, y = -size.y * 0.5f + base_h;
  const float zscale = size.z * 0.44f / r;
  for (int side : {-1, 1}) {
    parts.set_uv(side < 0 ? Vec2(0.25f, 0.75f) : Vec2(0.75f, 0.75f));
    const float x0 = side < 0 ? -size.x * 0.48f : size.x * 0.02f, x1 = x0 + size.x * 0.46f;
    const size_t from = parts.vertex_count();
    parts.lathe({{x0, 0.0f}, {x0 + 0.012f, 0.7f * r}, {x0 + 0.04f, r}, {x1 - 0.04f, r}, {x1 - 0.012f, 0.7f * r}, {x1, 0.0f}},
                false, 16);
    parts.reshape(from, [&](Vec3 p) { return Vec3(p.x, y + p.y, p.z * zscale); });
  }
  return parts.finish();
}

MeshGeometry sensor_eyes_geometry(float width) {
  Parts parts;
  for (int k = 0; k < 4; ++k) {
    // Two each side of the plate, the outer ones towards the bumper's corners.
    constexpr float kAcross[4] = {-0.37f, -0.19f, 0.19f, 0.37f};
    const float x = width * kAcross[k];
    const size_t from = parts.vertex_count();
    parts.lathe({{-0.012f, 0.0f}, {-0.012f, 0.03f, true}, {0.008f, 0.03f, true}, {0.012f, 0.018f}, {0.013f, 0.0f}}, false,
                16);
    // Turn the axis from +x to -z (outwards from the rear bumper).
    parts.reshape(from, [&](Vec3 p) { return Vec3(x + p.z, p.y, -p.x); });
  }
  return parts.finish();
}

}  // namespace engine
