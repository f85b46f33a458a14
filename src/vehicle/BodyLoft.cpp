#include "vehicle/BodyLoft.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kEndChamfer = 0.025f;  // the end faces' edges
constexpr int kHalfRing = 24;          // section points from the underside's middle to the roof's
constexpr float kCornerFill = 0.015f;  // most a plan corner leaves between the box's corner and the skin
constexpr int kCornerStations = 9;     // sections round each plan corner
constexpr float kTailgate = 0.07f;     // an open bed's tailgate, metres thick
constexpr float kBedHeadboard = 0.05f; // and the wall between it and the cab
constexpr float kBedDepth = 0.42f;
constexpr float kBedStep = 0.01f;      // the bed's inner end walls lean this much

// The body's numbers in its own space.
struct Frame {
  float L, W, H;         // body box
  float cw, ch;          // cabin box width and height
  float cf, cr;          // cabin box front and rear
  float rf, rb;          // roof front and rear edges
  float roof_top;        // cabin box top
  float wheel_y, arch_r;  // wheel centre height and arch radius
  float plan_r, plan_n;  // plan corner radius, and its rounding's exponent (2 a circle, more squarer)
  float drop_front_from, drop_rear_from;
  float bed_from, bed_to;  // an open bed's well along z (equal: none)
  const CarShape* s;
};

Frame frame_of(const CarDefinition& c) {
  Frame f{};
  f.s = &c.shape;
  f.L = c.body_length;
  f.W = c.body_width;
  f.H = c.body_height;
  f.cw = c.cabin_width;
  f.ch = c.cabin_height;
  f.cf = c.cabin_offset + c.cabin_length * 0.5f;
  f.cr = c.cabin_offset - c.cabin_length * 0.5f;
  // The screens' lean, kept to most of the cabin's length together.
  float front = std::max(0.02f, c.shape.windscreen_rake), rear = std::max(0.02f, c.shape.rear_rake);
  const float room = c.cabin_length * 0.8f;
  if (front + rear > room) {
    const float k = room / (front + rear);
    front *= k;
    rear *= k;
  }
  f.rf = f.cf - front;
  f.rb = f.cr + rear;
  f.roof_top = f.H * 0.5f + f.ch;
  f.wheel_y = c.wheel_radius - c.ground_clearance - f.H * 0.5f;
  f.arch_r = c.shape.arch * c.wheel_radius;
  f.plan_r = std::clamp(c.shape.plan_round, 0.0f, 0.14f * std::min(f.W, f.L));
  // The corners round as a superellipse squared off enough that its diagonal stays within
  // kCornerFill of the box's corner (a circle's would leave 0.41 r): a touch at a corner shows.
  f.plan_n = 2.0f;
  if (const float reach = kCornerFill / (std::sqrt(2.0f) * std::max(f.plan_r, 1e-4f)); reach < 1.0f)
    f.plan_n = std::max(2.0f, std::log(2.0f) / -std::log(1.0f - reach));
  // Bonnet and boot fall away only over the outer sixth of the length, so the box's top is met.
  f.drop_front_from = std::max(f.cf, 0.33f * f.L);
  f.drop_rear_from = std::min(f.cr, -0.33f * f.L);
  f.bed_from = f.bed_to = 0.0f;
  if (has_open_bed(c)) {
    f.bed_from = -f.L * 0.5f + kTailgate;
    f.bed_to = f.cr - kBedHeadboard;
  }
  return f;
}

float top_at(const Frame& f, float z) {
  float y = f.H * 0.5f;
  const float half = f.L * 0.5f;
  if (z > f.drop_front_from) {
    const float t = (z - f.drop_front_from) / std::max(1e-3f, half - f.drop_front_from);
    y -= f.s->bonnet_drop * t * t;
  } else if (z < f.drop_rear_from) {
    const float t = (f.drop_rear_from - z) / std::max(1e-3f, f.drop_rear_from + half);
    y -= f.s->boot_drop * t * t;
  }
  return y;
}

float roof_of(const Frame& f, float z) {
  if (z >= f.cf || z <= f.cr) return top_at(f, z);
  const float crown_end = f.roof_top - f.s->roof_crown;
  if (z > f.rf) {  // the windscreen, a little convex
    const float t = (f.cf - z) / (f.cf - f.rf);
    const float base = top_at(f, f.cf);
    return base + (crown_end - base) * (t * (1.6f - 0.6f * t));
  }
  if (z < f.rb) {  // the rear screen
    const float t = (z - f.cr) / (f.rb - f.cr);
    const float base = top_at(f, f.cr);
    return base + (crown_end - base) * (t * (1.6f - 0.6f * t));
  }
  const float mid = 0.5f * (f.rf + f.rb), half = std::max(1e-3f, 0.5f * (f.rf - f.rb));
  const float s = (z - mid) / half;
  return f.roof_top - f.s->roof_crown * s * s;
}

float bottom_at(const Frame& f, float z, float wheelbase) {
  float y = -f.H * 0.5f;
  for (float zc : {wheelbase * 0.5f, -wheelbase * 0.5f}) {
    const float dz = z - zc;
    if (std::abs(dz) < f.arch_r) y = std::max(y, f.wheel_y + std::sqrt(f.arch_r * f.arch_r - dz * dz));
  }
  return std::min(y, top_at(f, z) - 0.08f);
}

float half_width_at(const Frame& f, float z) {
  const float d = std::abs(z) - (f.L * 0.5f - f.plan_r);
  if (d <= 0.0f) return f.W * 0.5f;
  const float t = std::min(1.0f, d / f.plan_r);
  return f.W * 0.5f - f.plan_r + f.plan_r * std::pow(1.0f - std::pow(t, f.plan_n), 1.0f / f.plan_n);
}

// The fixed v of each half-section point (see body_atlas).
constexpr std::array<float, kHalfRing> kRingV = {0.0f,    0.02f,   0.04f,   0.05f,  0.06f,   0.07f,
                                                  0.08f,   0.1225f, 0.165f,  0.2075f, 0.25f,  0.2625f,
                                                  0.275f,  0.2875f, 0.30f,   0.32f,   0.345f, 0.3725f,
                                                  0.40f,   0.4133f, 0.4267f, 0.44f,   0.47f,  0.5f};
constexpr int kDeckEnd = 15;  // a crease: the deck meets the glasshouse

// The right half of the section at `z`, underside's middle to roof's middle.
std::array<Vec2, kHalfRing> half_section(const Frame& f, float z, float wheelbase, bool end) {
  float yb = bottom_at(f, z, wheelbase), yt = top_at(f, z), hw = half_width_at(f, z);
  float yr = roof_of(f, z);
  if (yr < yt + 0.003f) yr = yt;  // no sliver of a glasshouse
  if (end) {
    yb += kEndChamfer;
    yt -= kEndChamfer;
    yr = yt;
    hw -= kEndChamfer * 0.5f;
  }
  const float bulge = std::min(f.s->side_bulge, 0.02f);
  const float hs = hw - bulge;
  const float span = yt - yb;
  const float radius = std::clamp(f.s->section_round, 0.0f, 1.0f) * 0.15f * f.H;
  // Over a wheel arch the lower edge is a thin lip, so the flank above the arch stays full.
  const float lift = yb + f.H * 0.5f;
  const float rb = std::max(0.005f, std::min({radius * std::max(0.1f, 1.0f - lift / 0.08f), span * 0.3f, hs * 0.3f}));
  const float rs = std::max(0.005f, std::min({radius, span * 0.3f, std::max(0.012f, hs - f.cw * 0.5f - 0.004f)}));
  const float gw = std::min(f.cw * 0.5f, hs - rs - 0.002f);
  const float gh = yr - yt;
  const float gt = gw - f.s->tumblehome * std::min(1.0f, gh / std::max(1e-3f, f.ch));
  const float rr = std::min({0.08f, gh * 0.45f, gt * 0.3f});
  const float glass_top = yr - rr;
  const float sill = yt + std::min(f.s->window_line * f.ch, std::max(0.0f, glass_top - yt));
  auto gx = [&](float y) { return glass_top > yt + 1e-5f ? gw + (gt - gw) * (y - yt) / (glass_top - yt) : gw; };

  // An open bed: from the deck's inner edge, a wall down to the floor (over a wheel arch the floor
  // steps up into a wheel well) and across to the middle.
  const bool bed = !end && z > f.bed_from + 0.5f * kBedStep && z < f.bed_to - 0.5f * kBedStep;
  const float floor = std::max(yt - kBedDepth, yb + 0.06f);

  std::array<Vec2, kHalfRing> p{};
  int k = 0;
  p[k++] = {0.0f, yb};
  p[k++] = {(hs - rb) * 0.5f, yb};
  p[k++] = {hs - rb, yb};
  for (int j = 1; j <= 4; ++j) {
    const float a = -0.5f * kPi + 0.125f * kPi * static_cast<float>(j);
    p[k++] = {hs - rb + rb * std::cos(a), yb + rb + rb * std::sin(a)};
  }
  for (int j = 1; j <= 4; ++j) {
    const float t = static_cast<float>(j) / 4.0f;
    const float y = yb + rb + t * (yt - rs - yb - rb);
    p[k++] = {hs + bulge * (1.0f - (2.0f * t - 1.0f) * (2.0f * t - 1.0f)), y};
  }
  for (int j = 1; j <= 4; ++j) {
    const float a = 0.125f * kPi * static_cast<float>(j);
    p[k++] = {hs - rs + rs * std::cos(a), yt - rs + rs * std::sin(a)};
  }
  p[k++] = {gw, yt};
  const float mid = 0.5f * (sill + glass_top);
  p[k++] = {gx(sill), sill};
  p[k++] = {gx(mid), mid};
  p[k++] = {gt, glass_top};
  for (int j = 1; j <= 3; ++j) {
    const float a = kPi / 6.0f * static_cast<float>(j);
    p[k++] = {gt - rr + rr * std::cos(a), glass_top + rr * std::sin(a)};
  }
  p[k++] = {(gt - rr) * 0.5f, yr};
  p[k++] = {0.0f, yr};
  if (bed) {
    // Points 15.. : the deck's inner edge, the wall, then the floor out to the middle.
    p[kDeckEnd] = {gw, yt};
    p[kDeckEnd + 1] = {gw, 0.5f * (yt + floor)};
    p[kDeckEnd + 2] = {gw, floor};
    for (int j = kDeckEnd + 3; j < kHalfRing; ++j) {
      const float t = static_cast<float>(j - kDeckEnd - 2) / static_cast<float>(kHalfRing - 1 - kDeckEnd - 2);
      p[static_cast<size_t>(j)] = {gw * (1.0f - t), floor};
    }
  }
  return p;
}

// What a quad of the skin may become, by where it lies round the section.
enum class Band { Paint, SideWindow, Screen };

struct RingEntry {
  int k;       // half-section point
  bool left;   // mirrored to -x
  float v;
  Band band;   // of the quad from this entry to the next
  bool joins;  // whether a quad runs from this entry to the next
};

std::vector<RingEntry> ring_entries() {
  std::vector<RingEntry> e;
  auto band_up = [](int k) {  // the quad from point k to k + 1 going up the right side
    if (k == 16 || k == 17) return Band::SideWindow;
    if (k >= 21) return Band::Screen;  // 23: the quad over the middle to the left's 22
    return Band::Paint;
  };
  for (int k = 0; k < kHalfRing; ++k) {
    e.push_back({k, false, kRingV[static_cast<size_t>(k)], band_up(k), k != kDeckEnd});
    if (k == kDeckEnd) e.push_back({k, false, kRingV[static_cast<size_t>(k)], band_up(k), true});
  }
  for (int k = kHalfRing - 2; k >= 1; --k) {
    // Going down the left side, the quad from point k to k - 1 mirrors the right's k - 1 to k.
    e.push_back({k, true, 1.0f - kRingV[static_cast<size_t>(k)], band_up(k - 1), k != kDeckEnd});
    if (k == kDeckEnd) e.push_back({k, true, 1.0f - kRingV[static_cast<size_t>(k)], band_up(k - 1), true});
  }
  e.push_back({0, false, 1.0f, Band::Paint, false});
  // The quads from the top middle start at the last right entry: its band is the screen's.
  return e;
}

std::vector<float> stations(const Frame& f, const CarDefinition& c) {
  std::vector<float> z;
  const float half = f.L * 0.5f;
  for (int j = 0; j <= kCornerStations; ++j) {  // round the plan's corners, evenly in angle
    const float a = 0.5f * kPi * static_cast<float>(j) / static_cast<float>(kCornerStations);
    const float along = half - f.plan_r + f.plan_r * std::pow(std::sin(a), 2.0f / f.plan_n);
    z.push_back(along);
    z.push_back(-along);
  }
  for (float zc : {c.wheelbase * 0.5f, -c.wheelbase * 0.5f})
    for (int j = 0; j <= 14; ++j) z.push_back(zc + f.arch_r * std::cos(kPi * static_cast<float>(j) / 14.0f));
  for (float at : {f.cf, f.rf, f.cr, f.rb, f.drop_front_from, f.drop_rear_from}) z.push_back(at);
  if (f.bed_to > f.bed_from)
    z.insert(z.end(), {f.bed_from, f.bed_from + kBedStep, f.bed_to - kBedStep, f.bed_to});
  for (int j = 1; j < 6; ++j) {
    const float t = static_cast<float>(j) / 6.0f;
    z.push_back(f.cf + (f.rf - f.cf) * t);
    z.push_back(f.cr + (f.rb - f.cr) * t);
  }
  const int fill = static_cast<int>(std::ceil(f.L / 0.14f));
  for (int j = 0; j <= fill; ++j) z.push_back(-half + f.L * static_cast<float>(j) / static_cast<float>(fill));
  // The window edges and pillars fall on stations.
  const float w0 = f.rf - 0.05f, w1 = f.rb + 0.05f;
  z.insert(z.end(), {w0, w1, f.cf - 0.05f, f.cr + 0.05f});
  const float span = w0 - w1;
  const int panes = span > 2.3f ? 3 : span > 1.1f ? 2 : 1;
  for (int j = 1; j < panes; ++j) {
    const float at = w1 + span * static_cast<float>(j) / static_cast<float>(panes);
    z.push_back(at - 0.045f);
    z.push_back(at + 0.045f);
  }
  for (float& v : z) v = std::clamp(v, -half, half);
  std::sort(z.begin(), z.end());
  std::vector<float> out;
  for (float v : z)
    if (out.empty() || v - out.back() > 0.004f) out.push_back(v);
  out.back() = half;
  out.front() = -half;
  return out;
}

bool side_window_at(const Frame& f, float z0, float z1) {
  const float w0 = f.rf - 0.05f, w1 = f.rb + 0.05f;
  if (z0 < w1 - 1e-4f || z1 > w0 + 1e-4f) return false;
  const float span = w0 - w1;
  const int panes = span > 2.3f ? 3 : span > 1.1f ? 2 : 1;
  const float mid = 0.5f * (z0 + z1);
  for (int j = 1; j < panes; ++j) {
    const float at = w1 + span * static_cast<float>(j) / static_cast<float>(panes);
    if (std::abs(mid - at) < 0.045f) return false;
  }
  return true;
}

bool screen_at(const Frame& f, float z0, float z1) {
  const bool windscreen = z0 >= f.rf - 1e-4f && z1 <= f.cf - 0.05f + 1e-4f;
  const bool rear = z0 >= f.cr + 0.05f - 1e-4f && z1 <= f.rb + 1e-4f;
  return windscreen || rear;
}

// Copies the vertices `indices` use into a geometry of their own.
MeshGeometry compact(const std::vector<MeshVertex>& vertices, const std::vector<uint32_t>& indices) {
  MeshGeometry g;
  std::vector<int64_t> remap(vertices.size(), -1);
  g.bounds_min = Vec3(1e9f);
  g.bounds_max = Vec3(-1e9f);
  for (uint32_t i : indices) {
    if (remap[i] < 0) {
      remap[i] = static_cast<int64_t>(g.vertices.size());
      g.vertices.push_back(vertices[i]);
      g.bounds_min = glm::min(g.bounds_min, vertices[i].position);
      g.bounds_max = glm::max(g.bounds_max, vertices[i].position);
    }
    g.indices.push_back(static_cast<uint32_t>(remap[i]));
  }
  if (g.vertices.empty()) g.bounds_min = g.bounds_max = Vec3(0.0f);
  return g;
}

// A flat-shaded box (the mirrors), with every vertex at `uv`.
void add_box(std::vector<MeshVertex>& v, std::vector<uint32_t>& idx, Vec3 lo, Vec3 hi, Vec2 uv) {
  const Vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  const Vec3 c = (lo + hi) * 0.5f, e = (hi - lo) * 0.5f;
  for (const Vec3& axis : n) {
    // Two tangents such that (t1 x t2) = axis.
    const Vec3 t1 = std::abs(axis.y) > 0.5f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Vec3 t2 = glm::cross(axis, t1);
    const Vec3 base = c + axis * e;
    auto corner = [&](float a, float b) { return base + t1 * (a * e) + t2 * (b * e); };
    const auto at = static_cast<uint32_t>(v.size());
    for (auto [a, b] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}}) v.push_back({corner(a, b), axis, uv});
    // corner order runs t1 then t2; (t1 x t2) = axis x t1 x ... keep it outward by testing.
    const Vec3 fn = glm::cross(v[at + 1].position - v[at].position, v[at + 2].position - v[at].position);
    if (glm::dot(fn, axis) >= 0.0f)
      idx.insert(idx.end(), {at, at + 1, at + 2, at, at + 2, at + 3});
    else
      idx.insert(idx.end(), {at, at + 2, at + 1, at, at + 3, at + 2});
  }
}

// A round lip (a flared arch) swept over a wheel arch on the flank at `x`: a closed tube of radius
// `tube` along the arch's circle from the body's bottom up and round, every vertex at `uv`.
void add_arch_lip(std::vector<MeshVertex>& v, std::vector<uint32_t>& idx, const Frame& f, float zc, float x,
                  float tube, Vec2 uv) {
  const float R = f.arch_r + 0.01f;
  const float lowest = (-f.H * 0.5f + tube - f.wheel_y) / R;
  if (lowest >= 0.95f) return;
  const float a0 = std::asin(std::clamp(lowest, -1.0f, 1.0f));
  const int along = 18, round = 8;
  auto centre = [&](float a) { return Vec3(x, f.wheel_y + R * std::sin(a), zc + R * std::cos(a)); };
  const auto base = static_cast<uint32_t>(v.size());
  for (int i = 0; i <= along; ++i) {
    const float a = a0 + (kPi - 2.0f * a0) * static_cast<float>(i) / along;
    const Vec3 e1(0.0f, std::sin(a), std::cos(a)), e2(1.0f, 0.0f, 0.0f);
    for (int j = 0; j < round; ++j) {
      const float p = 2.0f * kPi * static_cast<float>(j) / round;
      const Vec3 n = e1 * std::cos(p) + e2 * std::sin(p);
      v.push_back({centre(a) + n * tube, n, uv});
    }
  }
  auto tri = [&](uint32_t a, uint32_t b, uint32_t c, Vec3 outwards) {
    const Vec3 n = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
    if (glm::dot(n, outwards) >= 0.0f)
      idx.insert(idx.end(), {a, b, c});
    else
      idx.insert(idx.end(), {a, c, b});
  };
  for (int i = 0; i < along; ++i)
    for (int j = 0; j < round; ++j) {
      const uint32_t a = base + static_cast<uint32_t>(i * round + j), b = base + static_cast<uint32_t>(i * round + (j + 1) % round);
      const uint32_t c = a + round, d = b + round;
      tri(a, b, d, v[a].normal + v[d].normal);
      tri(a, d, c, v[a].normal + v[d].normal);
    }
  // Flat end caps, their own vertices.
  for (int end = 0; end < 2; ++end) {
    const float a = end == 0 ? a0 : kPi - a0;
    const Vec3 tangent = Vec3(0.0f, std::cos(a), -std::sin(a)) * (end == 0 ? -1.0f : 1.0f);
    const auto c0 = static_cast<uint32_t>(v.size());
    v.push_back({centre(a), tangent, uv});
    const uint32_t ring = base + static_cast<uint32_t>((end == 0 ? 0 : along) * round);
    for (int j = 0; j < round; ++j) v.push_back({v[ring + static_cast<uint32_t>(j)].position, tangent, uv});
    for (int j = 0; j < round; ++j)
      tri(c0, c0 + 1 + static_cast<uint32_t>(j), c0 + 1 + static_cast<uint32_t>((j + 1) % round), tangent);
  }
}

}  // namespace

bool has_open_bed(const CarDefinition& c) {
  const float deck = c.cabin_offset - c.cabin_length * 0.5f + c.body_length * 0.5f;
  return deck > 1.6f && c.shape.rear_rake < 0.1f;
}

float body_top_at(const CarDefinition& car, float z) { return top_at(frame_of(car), z); }
float roof_at(const CarDefinition& car, float z) { return roof_of(frame_of(car), z); }

BodyMeshes loft_body(const CarDefinition& c) {
  const Frame f = frame_of(c);
  const std::vector<float> zs = stations(f, c);
  const std::vector<RingEntry> ring = ring_entries();
  const size_t columns = ring.size(), rows = zs.size();
  std::vector<MeshVertex> v(rows * columns);
  std::vector<std::array<Vec2, kHalfRing>> sections(rows);
  for (size_t i = 0; i < rows; ++i) {
    sections[i] = half_section(f, zs[i], c.wheelbase, i == 0 || i + 1 == rows);
    const float u = body_atlas::kLoftU * (zs[i] + f.L * 0.5f) / f.L;
    for (size_t j = 0; j < columns; ++j) {
      const Vec2 p = sections[i][static_cast<size_t>(ring[j].k)];
      v[i * columns + j] = {Vec3(ring[j].left ? -p.x : p.x, p.y, zs[i]), Vec3(0.0f), Vec2(u, ring[j].v)};
    }
  }
  std::vector<uint32_t> paint, glass;
  for (size_t i = 0; i + 1 < rows; ++i)
    for (size_t j = 0; j + 1 < columns; ++j) {
      if (!ring[j].joins) continue;
      const auto a = static_cast<uint32_t>(i * columns + j), b = static_cast<uint32_t>(i * columns + j + 1);
      const auto c2 = static_cast<uint32_t>((i + 1) * columns + j + 1), d = static_cast<uint32_t>((i + 1) * columns + j);
      bool is_glass = false;
      if (ring[j].band == Band::SideWindow) is_glass = side_window_at(f, zs[i], zs[i + 1]);
      if (ring[j].band == Band::Screen) is_glass = screen_at(f, zs[i], zs[i + 1]);
      auto& out = is_glass ? glass : paint;
      for (auto [p, q, r] : {std::array<uint32_t, 3>{a, b, c2}, std::array<uint32_t, 3>{a, c2, d}}) {
        const Vec3 n = glm::cross(v[q].position - v[p].position, v[r].position - v[p].position);
        if (glm::length(n) < 1e-9f) continue;  // a collapsed glasshouse
        out.insert(out.end(), {p, q, r});
        for (uint32_t k : {p, q, r}) v[k].normal += n;  // area-weighted: smooth over the round skin
      }
    }
  for (auto& x : v) {
    const float len = glm::length(x.normal);
    x.normal = len > 1e-12f ? x.normal / len : glm::normalize(Vec3(x.position.x, x.position.y, 0.0f) + Vec3(0, 1e-4f, 0));
  }
  // The end faces: flat, each a fan round its middle, their own vertices so the edge stays sharp.
  for (const bool front : {false, true}) {
    const size_t i = front ? rows - 1 : 0;
    const float z = zs[i], sign = front ? 1.0f : -1.0f;
    const float u0 = front ? body_atlas::kFrontCapU0 : body_atlas::kRearCapU0;
    float lo = 1e9f, hi = -1e9f;
    for (const Vec2& p : sections[i]) {
      lo = std::min(lo, p.y);
      hi = std::max(hi, p.y);
    }
    auto cap_vertex = [&](float x, float y) {
      return MeshVertex{Vec3(x, y, z), Vec3(0.0f, 0.0f, sign),
                        Vec2(u0 + body_atlas::kCapU * (y - lo) / (hi - lo), (x + f.W * 0.5f) / f.W)};
    };
    const auto centre = static_cast<uint32_t>(v.size());
    v.push_back(cap_vertex(0.0f, 0.5f * (lo + hi)));
    const auto first = static_cast<uint32_t>(v.size());
    for (size_t j = 0; j + 1 < columns; ++j) {
      const Vec2 p = sections[i][static_cast<size_t>(ring[j].k)];
      v.push_back(cap_vertex(ring[j].left ? -p.x : p.x, p.y));
    }
    const auto n = static_cast<uint32_t>(columns - 1);
    for (uint32_t j = 0; j < n; ++j) {
      const uint32_t p = first + j, q = first + (j + 1) % n;
      const Vec3 cr = glm::cross(v[p].position - v[centre].position, v[q].position - v[centre].position);
      if (glm::length(cr) < 1e-9f) continue;
      if (front)
        paint.insert(paint.end(), {centre, p, q});
      else
        paint.insert(paint.end(), {centre, q, p});
    }
  }
  // Mirrors: small dark pods on the shoulders at the windscreen's foot.
  {
    const float z0 = f.cf - 0.24f, z1 = f.cf - 0.1f;
    const float y0 = f.H * 0.5f - 0.07f, y1 = f.H * 0.5f + 0.025f;
    const float gw = std::min(f.cw * 0.5f, f.W * 0.5f - 0.03f);
    const float x1 = std::min(f.W * 0.5f - 0.01f, gw + 0.11f);
    if (x1 > gw + 0.02f)
      for (float side : {1.0f, -1.0f}) {
        const Vec3 a(side * (gw - 0.01f), y0, z0), b(side * x1, y1, z1);
        add_box(v, paint, glm::min(a, b), glm::max(a, b), body_atlas::kTrimUv);
      }
  }
  // Flared lips round the wheel arches, in the paint, their outer edge on the flank.
  constexpr float kLip = 0.025f;
  for (float zc : {c.wheelbase * 0.5f, -c.wheelbase * 0.5f})
    for (float side : {1.0f, -1.0f})
      add_arch_lip(v, paint, f, zc, side * (f.W * 0.5f - kLip - 0.004f), kLip, body_atlas::kPaintUv);
  return {compact(v, paint), compact(v, glass)};
}

}  // namespace engine
