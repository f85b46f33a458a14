#include "content/CarPaint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "content/GeneratedTextures.h"
#include "vehicle/BodyLoft.h"

namespace content {

using engine::Texture;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace atlas = engine::body_atlas;

namespace {

constexpr Vec4 kTrim{0.1f, 0.1f, 0.11f, 1.0f};
constexpr Vec4 kBumper{0.16f, 0.16f, 0.17f, 1.0f};
constexpr Vec4 kSeam{0.0f, 0.0f, 0.0f, 0.45f};
constexpr Vec4 kTailLens{0.5f, 0.04f, 0.05f, 1.0f};
constexpr Vec4 kHeadLens{0.92f, 0.93f, 0.9f, 1.0f};
constexpr Vec4 kAmber{1.0f, 0.55f, 0.1f, 1.0f};
constexpr Vec4 kPlate{0.95f, 0.95f, 0.9f, 1.0f};

// A picture painted by areas in uv (u along the columns, v down the rows), straight alpha over.
struct Canvas {
  int w, h;
  std::vector<Vec4> px;
  Canvas(int w_, int h_, Vec4 fill) : w(w_), h(h_), px(static_cast<size_t>(w_) * static_cast<size_t>(h_), fill) {}
  void blend(int x, int y, Vec4 c, float cover = 1.0f) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    Vec4& p = px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
    const float a = c.w * cover;
    p = Vec4(Vec3(p) * (1.0f - a) + Vec3(c) * a, 1.0f);
  }
  void rect(float u0, float u1, float v0, float v1, Vec4 c) {
    const int x0 = static_cast<int>(std::floor(std::min(u0, u1) * static_cast<float>(w)));
    const int x1 = static_cast<int>(std::ceil(std::max(u0, u1) * static_cast<float>(w)));
    const int y0 = static_cast<int>(std::floor(std::min(v0, v1) * static_cast<float>(h)));
    const int y1 = static_cast<int>(std::ceil(std::max(v0, v1) * static_cast<float>(h)));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) blend(x, y, c);
  }
  std::shared_ptr<Texture> texture(const std::string& name) const {
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->width = w;
    t->height = h;
    write(*t);
    return t;
  }
  void write(Texture& t) const {
    t.rgba.resize(px.size() * 4);
    for (size_t i = 0; i < px.size(); ++i)
      for (int k = 0; k < 4; ++k)
        t.rgba[i * 4 + static_cast<size_t>(k)] =
            static_cast<uint8_t>(std::lround(std::clamp(px[i][k], 0.0f, 1.0f) * 255.0f));
  }
};

// A few capitals as strokes in a unit cell (x 0..0.8 across, y 0..1 up), enough for the livery.
struct Glyph {
  char c;
  std::vector<std::array<Vec2, 2>> strokes;
};

std::vector<std::array<Vec2, 2>> polyline(std::initializer_list<Vec2> pts) {
  std::vector<std::array<Vec2, 2>> s;
  const Vec2* prev = nullptr;
  for (const Vec2& p : pts) {
    if (prev) s.push_back({*prev, p});
    prev = &p;
  }
  return s;
}

std::vector<std::array<Vec2, 2>> arc(Vec2 c, Vec2 r, float from_deg, float to_deg) {
  std::vector<std::array<Vec2, 2>> s;
  const int n = 14;
  for (int i = 0; i < n; ++i) {
    const float a0 = glm::radians(from_deg + (to_deg - from_deg) * static_cast<float>(i) / n);
    const float a1 = glm::radians(from_deg + (to_deg - from_deg) * static_cast<float>(i + 1) / n);
    s.push_back({c + r * Vec2(std::cos(a0), std::sin(a0)), c + r * Vec2(std::cos(a1), std::sin(a1))});
  }
  return s;
}

const std::vector<Glyph>& glyphs() {
  static const std::vector<Glyph> g = [] {
    std::vector<Glyph> out;
    auto join = [](std::vector<std::array<Vec2, 2>> a, const std::vector<std::array<Vec2, 2>>& b) {
      a.insert(a.end(), b.begin(), b.end());
      return a;
    };
    out.push_back({'P', join(polyline({{0.0f, 0.0f}, {0.0f, 1.0f}, {0.45f, 1.0f}}),
                             join(arc({0.45f, 0.76f}, {0.26f, 0.24f}, 90.0f, -90.0f),
                                  polyline({{0.45f, 0.52f}, {0.0f, 0.52f}})))});
    out.push_back({'O', arc({0.4f, 0.5f}, {0.38f, 0.5f}, 0.0f, 360.0f)});
    out.push_back({'L', polyline({{0.0f, 1.0f}, {0.0f, 0.0f}, {0.68f, 0.0f}})});
    out.push_back({'I', polyline({{0.12f, 0.0f}, {0.12f, 1.0f}})});
    out.push_back({'C', arc({0.42f, 0.5f}, {0.4f, 0.5f}, 45.0f, 315.0f)});
    out.push_back({'E', join(polyline({{0.68f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, {0.68f, 0.0f}}),
                             polyline({{0.0f, 0.52f}, {0.52f, 0.52f}}))});
    return out;
  }();
  return g;
}

// Narrow letters advance less, so the open side of an L does not read as a gap before the I.
float advance(char c) { return c == 'I' ? 0.45f : c == 'L' ? 0.88f : 1.0f; }

float segment_distance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / std::max(1e-9f, glm::dot(ab, ab)), 0.0f, 1.0f);
  return glm::length(p - (a + ab * t));
}

// Letters `text` with their baseline's start at `origin` (pixels), `em` pixels tall, reading
// along `along` with `up` their up (unit pixel directions), strokes `weight` of the height.
// `em_along` the pixels of one em along the reading direction (the atlas stretches u and v apart).
void letter(Canvas& cv, const std::string& text, Vec2 origin, Vec2 along, Vec2 up, float em, float em_along,
            float weight, Vec4 colour) {
  float pen = 0.0f;
  const float half = weight * 0.5f;
  for (char ch : text) {
    auto it = std::find_if(glyphs().begin(), glyphs().end(), [&](const Glyph& g) { return g.c == ch; });
    if (it == glyphs().end()) {
      pen += 0.6f;
      continue;
    }
    // The pixel box the glyph covers.
    const Vec2 corners[4] = {origin + along * (pen - half) * em_along - up * half * em,
                             origin + along * (pen + 0.8f + half) * em_along - up * half * em,
                             origin + along * (pen - half) * em_along + up * (1.0f + half) * em,
                             origin + along * (pen + 0.8f + half) * em_along + up * (1.0f + half) * em};
    Vec2 lo(1e9f), hi(-1e9f);
    for (const Vec2& c : corners) {
      lo = glm::min(lo, c);
      hi = glm::max(hi, c);
    }
    for (int y = static_cast<int>(lo.y); y <= static_cast<int>(hi.y); ++y)
      for (int x = static_cast<int>(lo.x); x <= static_cast<int>(hi.x); ++x) {
        const Vec2 d = Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - origin;
        const Vec2 g(glm::dot(d, along) / em_along - pen, glm::dot(d, up) / em);
        float best = 1e9f;
        for (const auto& s : it->strokes) best = std::min(best, segment_distance(g, s[0], s[1]));
        const float cover = std::clamp((half - best) * std::min(em, em_along) + 0.5f, 0.0f, 1.0f);
        if (cover > 0.0f) cv.blend(x, y, colour, cover);
      }
    pen += advance(ch);
  }
}

float luminance(Vec4 c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; }

// The tail lamps' places on the rear face, in its own 0..1 (across from the left, up).
constexpr float kLampAcross0 = 0.04f, kLampAcross1 = 0.22f, kLampUp0 = 0.56f, kLampUp1 = 0.86f;

// Paints an end face: u0 its atlas column start, `front` which end.
void paint_end(Canvas& cv, float u0, bool front, const engine::CarDefinition& c, float face_h) {
  auto at = [&](float across0, float across1, float up0, float up1, Vec4 colour) {
    cv.rect(u0 + atlas::kCapU * up0, u0 + atlas::kCapU * up1, across0, across1, colour);
  };
  const float bumper = std::clamp(c.shape.bumper / face_h, 0.1f, 0.5f);
  at(0.0f, 1.0f, 0.0f, bumper, kBumper);
  at(0.38f, 0.62f, bumper * 0.25f, bumper * 0.25f + 0.09f / face_h, kPlate);  // the plate
  for (int k = 0; k < 5; ++k) {
    const float x = 0.4f + 0.04f * static_cast<float>(k);
    at(x + 0.004f, x + 0.022f, bumper * 0.25f + 0.02f / face_h, bumper * 0.25f + 0.07f / face_h, kTrim);
  }
  if (front) {
    at(0.3f, 0.7f, bumper + 0.02f, 0.62f, kTrim);  // the grille
    for (float x = 0.33f; x < 0.68f; x += 0.05f) at(x, x + 0.012f, bumper + 0.05f, 0.58f, Vec4(0.3f, 0.3f, 0.32f, 1.0f));
    for (float side : {0.0f, 1.0f}) {
      const float a0 = side == 0.0f ? 0.05f : 0.73f, a1 = side == 0.0f ? 0.27f : 0.95f;
      at(a0, a1, 0.58f, 0.86f, kTrim);
      at(a0 + 0.01f, a1 - 0.01f, 0.61f, 0.83f, kHeadLens);
      at(side == 0.0f ? a0 : a1 - 0.04f, side == 0.0f ? a0 + 0.04f : a1, 0.61f, 0.83f, kAmber);
    }
  } else {
    for (float side : {0.0f, 1.0f}) {
      const float a0 = side == 0.0f ? kLampAcross0 : 1.0f - kLampAcross1, a1 = side == 0.0f ? kLampAcross1 : 1.0f - kLampAcross0;
      at(a0 - 0.01f, a1 + 0.01f, kLampUp0 - 0.03f, kLampUp1 + 0.03f, kTrim);
      at(a0, a1, kLampUp0, kLampUp1, kTailLens);
      at(side == 0.0f ? a1 - 0.04f : a0, side == 0.0f ? a1 : a0 + 0.04f, kLampUp0, kLampUp1, Vec4(0.9f, 0.9f, 0.88f, 1.0f));
    }
    at(0.36f, 0.64f, 0.62f, 0.8f, Vec4(0.0f, 0.0f, 0.0f, 0.25f));  // the boot's shut line
  }
}

// The body's picture at the texture's size, for a car of these numbers.
void paint_body(const engine::CarDefinition& c, Texture& out) {
  const bool police = c.stripe;
  Canvas cv(out.width, out.height, Vec4(Vec3(c.body_colour), 1.0f));
  const float L = c.body_length;
  auto u_of = [&](float z) { return atlas::kLoftU * (z + L * 0.5f) / L; };
  const float flank_m = c.body_height * 0.8f;  // about, for sizes in metres up the flank
  const float v_per_m = (atlas::kFlankV1 - atlas::kFlankV0) / flank_m;
  // Both sides: `v` given on the right, mirrored for the left.
  auto both = [&](float u0, float u1, float v0, float v1, Vec4 colour) {
    cv.rect(u0, u1, v0, v1, colour);
    cv.rect(u0, u1, 1.0f - v0, 1.0f - v1, colour);
  };
  both(0.0f, atlas::kLoftU, 0.0f, atlas::kUnderV, kTrim);
  // Bumper corners: the flank's lower band beyond the wheel arches.
  const float arch = c.shape.arch * c.wheel_radius;
  const float bumper_v = atlas::kFlankV0 + c.shape.bumper * v_per_m * 0.8f;
  both(0.0f, u_of(-c.wheelbase * 0.5f - arch - 0.05f), atlas::kUnderV, bumper_v, kBumper);
  both(u_of(c.wheelbase * 0.5f + arch + 0.05f), atlas::kLoftU, atlas::kUnderV, bumper_v, kBumper);
  // A dark sill between the arches.
  both(u_of(-c.wheelbase * 0.5f + arch), u_of(c.wheelbase * 0.5f - arch), atlas::kUnderV, atlas::kFlankV0 + 0.012f,
       kBumper);
  // Door seams and handles.
  const float cf = c.cabin_offset + c.cabin_length * 0.5f, cr = c.cabin_offset - c.cabin_length * 0.5f;
  const float door_front = std::min(cf - 0.05f, c.wheelbase * 0.5f - arch - 0.02f);
  const float door_rear = std::max(cr + 0.15f, -c.wheelbase * 0.5f + arch + 0.02f);
  const int doors = door_front - door_rear > 1.5f ? 2 : 1;
  const float seam = 1.0f / static_cast<float>(cv.w) * 1.5f;
  for (int d = 0; d <= doors; ++d) {
    const float z = door_front - (door_front - door_rear) * static_cast<float>(d) / static_cast<float>(doors);
    both(u_of(z) - seam, u_of(z) + seam, atlas::kFlankV0 + 0.01f, atlas::kRoofV - 0.06f, kSeam);
    if (d < doors) {
      const float hz = z - 0.22f;
      both(u_of(hz) - 0.012f, u_of(hz), atlas::kFlankV1 - 0.03f, atlas::kFlankV1 - 0.018f, kTrim);
    }
  }
  // Window surrounds: the glasshouse's paint band dark, as rubber seals.
  both(0.0f, atlas::kLoftU, atlas::kDeckV + 0.018f, atlas::kDeckV + 0.026f, Vec4(0.05f, 0.05f, 0.06f, 0.8f));
  if (police) {
    const bool dark_body = luminance(c.body_colour) < 0.4f;
    const Vec4 ink = dark_body ? Vec4(0.96f, 0.96f, 0.97f, 1.0f) : Vec4(Vec3(c.livery_colour), 1.0f);
    // The stripe: a band along the flanks, with a thin chequer-free pinline above.
    const float s0 = atlas::kFlankV0 + 0.03f, s1 = s0 + 0.12f * v_per_m * 0.9f;
    both(0.0f, atlas::kLoftU, s0, s1, ink);
    both(0.0f, atlas::kLoftU, s1 + 0.006f, s1 + 0.011f, ink);
    // "POLICE" over the doors, reading front to back on each side.
    const float em_m = std::min(0.22f, flank_m * 0.3f);
    const float em = em_m * v_per_m * static_cast<float>(cv.h);
    const float text_m = em_m * 5.4f;
    const float mid = 0.5f * (door_front + door_rear);
    const float u_px = static_cast<float>(cv.w) * atlas::kLoftU / L;  // pixels per metre along the car
    const float base_v = (s1 + 0.02f) * static_cast<float>(cv.h);
    const float em_along = em_m * u_px;
    // Right side: reading runs towards the nose (+u), up is +v; left side: to the tail, up is -v.
    letter(cv, "POLICE", Vec2(u_of(mid - text_m * 0.5f) * static_cast<float>(cv.w), base_v), Vec2(1.0f, 0.0f),
           Vec2(0.0f, 1.0f), em, em_along, 0.16f, ink);
    letter(cv, "POLICE", Vec2(u_of(mid + text_m * 0.5f) * static_cast<float>(cv.w), static_cast<float>(cv.h) - base_v),
           Vec2(-1.0f, 0.0f), Vec2(0.0f, -1.0f), em, em_along, 0.16f, ink);
    // On the bonnet's front edge too, facing the car ahead's mirror: a smaller band.
    cv.rect(u_of(L * 0.5f - 0.25f), u_of(L * 0.5f - 0.1f), 0.44f, 0.56f, ink);
  }
  // An open bed's walls and floor wear a ribbed black liner.
  if (engine::has_open_bed(c)) {
    const float u0 = u_of(-L * 0.5f + 0.08f), u1 = u_of(cr - 0.06f);
    cv.rect(u0, u1, atlas::kShoulderV + 0.005f, 1.0f - atlas::kShoulderV - 0.005f, Vec4(0.12f, 0.12f, 0.13f, 1.0f));
    for (float z = -L * 0.5f + 0.25f; z < cr - 0.1f; z += 0.3f)
      cv.rect(u_of(z), u_of(z) + 0.003f, atlas::kShoulderV + 0.01f, 1.0f - atlas::kShoulderV - 0.01f,
              Vec4(0.2f, 0.2f, 0.21f, 1.0f));
  }
  // End faces.
  const float face_h = c.body_height * 0.9f;
  paint_end(cv, atlas::kRearCapU0, false, c, face_h);
  paint_end(cv, atlas::kFrontCapU0, true, c, face_h);
  // The plain spots other parts take their colour from.
  cv.rect(atlas::kTrimUv.x - 0.01f, atlas::kTrimUv.x + 0.01f, 0.0f, atlas::kTrimUv.y + 0.01f, kTrim);
  cv.rect(atlas::kPaintUv.x - 0.015f, atlas::kPaintUv.x + 0.015f, atlas::kPaintUv.y - 0.01f,
          atlas::kPaintUv.y + 0.01f, Vec4(Vec3(c.body_colour), 1.0f));
  cv.write(out);
}

}  // namespace

std::shared_ptr<Texture> body_paint_texture(const engine::CarDefinition& c, PaintScale scale) {
  if (!pictures_wanted()) return nullptr;
  const bool police = c.stripe;
  const bool parked = scale == PaintScale::Parked;
  char key[160];
  std::snprintf(key, sizeof key, "body_%s_%d_%d_%.3f_%.3f_%.3f_%.3f_%.3f_%.3f_%.2f_%.2f_%.2f", c.name.c_str(), police, parked,
                c.body_colour.x, c.body_colour.y, c.body_colour.z, c.livery_colour.x, c.livery_colour.y,
                c.livery_colour.z, c.body_length, c.wheelbase, c.cabin_offset);
  // Painted when first drawn (the garage holds every car but shows one), from a copy of the car's numbers.
  return cached_picture(key, [&] {
    auto t = std::make_shared<Texture>();
    t->name = key;
    // The police livery's lettering wants the most pixels along the flanks.
    t->width = parked ? 256 : police ? 768 : 512;
    t->height = t->width / 2;
    t->paint = [c](Texture& out) { paint_body(c, out); };
    return t;
  });
}

std::shared_ptr<Texture> tail_light_map() {
  if (!pictures_wanted()) return nullptr;
  return cached_picture("tail_lights", [] {
    Canvas cv(256, 128, Vec4(0.0f, 0.0f, 0.0f, 1.0f));
    for (float side : {0.0f, 1.0f}) {
      const float a0 = side == 0.0f ? kLampAcross0 : 1.0f - kLampAcross1 + 0.04f;
      const float a1 = side == 0.0f ? kLampAcross1 - 0.04f : 1.0f - kLampAcross0;
      cv.rect(atlas::kRearCapU0 + atlas::kCapU * kLampUp0, atlas::kRearCapU0 + atlas::kCapU * kLampUp1, a0, a1,
              Vec4(1.0f, 0.1f, 0.06f, 1.0f));
    }
    return cv.texture("tail_lights");
  });
}

std::shared_ptr<Texture> light_bar_texture() {
  if (!pictures_wanted()) return nullptr;
  return cached_picture("light_bar", [] {
    Canvas cv(16, 16, Vec4(0.16f, 0.16f, 0.18f, 1.0f));
    cv.rect(0.0f, 0.5f, 0.5f, 1.0f, Vec4(0.55f, 0.08f, 0.08f, 1.0f));
    cv.rect(0.5f, 1.0f, 0.5f, 1.0f, Vec4(0.1f, 0.18f, 0.6f, 1.0f));
    return cv.texture("light_bar");
  });
}

std::shared_ptr<Texture> lens_map(bool red) {
  // Tiny, and the siren swaps them as its state: made even when pictures are off.
  return cached_picture(red ? "lens_red" : "lens_blue", [red] {
    Canvas cv(16, 16, Vec4(0.0f, 0.0f, 0.0f, 1.0f));
    if (red)
      cv.rect(0.0f, 0.5f, 0.5f, 1.0f, Vec4(1.0f, 0x3B / 255.0f, 0x3B / 255.0f, 1.0f));
    else
      cv.rect(0.5f, 1.0f, 0.5f, 1.0f, Vec4(0x2F / 255.0f, 0x6B / 255.0f, 1.0f, 1.0f));
    return cv.texture(red ? "lens_red" : "lens_blue");
  });
}

}  // namespace content
