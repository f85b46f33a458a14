/*
 * Evaluates signed distances at pixel positions and blends the covered pixels into a float RGBA
 * buffer, which texture() converts to bytes. The sdf functions keep no state and return distances
 * in the caller's units, so shapes can be joined by min and max before fill() sees them. Colours
 * stay unpremultiplied, and each fill() composites over what earlier calls left, so call order is
 * painting order. pattern() overwrites the whole buffer and therefore belongs before the fills.
 */
#include "render/PixelPainter.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace sdf {

float circle(Vec2 p, Vec2 centre, float radius) { return glm::length(p - centre) - radius; }

float box(Vec2 p, Vec2 centre, Vec2 half, float radius) {
  // The extents shrink by `radius` here and the last term grows them back, so rounding keeps the
  // outer size: half 0.3 with radius 0.08 is a 0.22 core plus 0.08.
  Vec2 q = glm::abs(p - centre) - half + Vec2(radius);
  return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float segment(Vec2 p, Vec2 a, Vec2 b, float thickness) {
  Vec2 pa = p - a, ba = b - a;
  // The floor on the divisor covers a == b: h becomes 0 and the stroke turns into a dot of
  // diameter `thickness`.
  float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-12f), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - thickness * 0.5f;
}

float polygon(Vec2 p, const Vec2* v, size_t n) {
  // Reads v[0] before the loop, so n must be at least 1. Distances stay squared until the single
  // square root at the end.
  float d = glm::dot(p - v[0], p - v[0]);
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    Vec2 e = v[j] - v[i], w = p - v[i];
    Vec2 b = w - e * std::clamp(glm::dot(w, e) / std::max(glm::dot(e, e), 1e-12f), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    // Even-odd test with a ray towards +x. The first half holds only when the edge's ends lie on
    // different sides of p.y, which also keeps the division away from zero.
    if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      inside = !inside;
  }
  return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

float arc(Vec2 p, Vec2 centre, float radius, float thickness, float a0, float a1) {
  Vec2 q = p - centre;
  float ring = std::abs(glm::length(q) - radius) - thickness * 0.5f;
  float a = std::atan2(q.y, q.x);
  const float two_pi = 6.28318530718f;
  float span = a1 - a0;
  // Two added turns keep fmod's argument positive for a0 up to three half turns. With a0 = 0 and a
  // = -3.1 the result is 3.18, inside a span of 3.2.
  float rel = std::fmod(a - a0 + 2.0f * two_pi, two_pi);
  if (rel <= span) return ring;
  // Outside the angle range: the distance to the nearer round end.
  Vec2 e0 = centre + radius * Vec2(std::cos(a0), std::sin(a0));
  Vec2 e1 = centre + radius * Vec2(std::cos(a1), std::sin(a1));
  return std::min(glm::length(p - e0), glm::length(p - e1)) - thickness * 0.5f;
}

}  // namespace sdf

PixelPainter::PixelPainter(int width, int height, Vec3 base)
    : w_(width), h_(height), px_(static_cast<size_t>(width * height), Vec4(base, 0.0f)) {}

void PixelPainter::fill(const Sdf& shape, Vec4 color) {
  fill(shape, [color](Vec2) { return color; });
}

void PixelPainter::fill(const Sdf& shape, const std::function<Vec4(Vec2)>& color) {
  const int n = 4;
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      Vec2 centre((float(x) + 0.5f) / float(w_) * 2.0f - 1.0f, (float(y) + 0.5f) / float(h_) * 2.0f - 1.0f);
      // Far from the edge every sample agrees: test the centre first.
      float d = shape(centre);
      // One pixel along the shorter side. Shapes must not report more than their true distance, or
      // the 1.5 pixel cut-off below would drop edge pixels.
      float pixel = 2.0f / float(std::min(w_, h_));
      float cover;
      if (d > pixel * 1.5f) continue;
      if (d < -pixel * 1.5f) {
        cover = 1.0f;
      } else {
        int hits = 0;
        for (int sy = 0; sy < n; ++sy)
          for (int sx = 0; sx < n; ++sx) {
            Vec2 p((float(x) + (float(sx) + 0.5f) / n) / float(w_) * 2.0f - 1.0f,
                   (float(y) + (float(sy) + 0.5f) / n) / float(h_) * 2.0f - 1.0f);
            if (shape(p) < 0.0f) ++hits;
          }
        cover = float(hits) / float(n * n);
      }
      if (cover <= 0.0f) continue;
      Vec4 c = color(centre);
      float a = c.w * cover;
      Vec4& dst = px_[static_cast<size_t>(y * w_ + x)];
      // Source-over for unpremultiplied colours: over a fully transparent pixel the division gives
      // back the paint's own rgb, with alpha a.
      float out_a = a + dst.w * (1.0f - a);
      Vec3 rgb = out_a > 0.0f ? (Vec3(c) * a + Vec3(dst) * dst.w * (1.0f - a)) / out_a : Vec3(c);
      dst = Vec4(rgb, out_a);
    }
}

void PixelPainter::pattern(const std::function<Vec4(Vec2)>& color) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x)
      px_[static_cast<size_t>(y * w_ + x)] = color(Vec2((float(x) + 0.5f) / float(w_), (float(y) + 0.5f) / float(h_)));
}

std::shared_ptr<Texture> PixelPainter::texture(std::string name) const {
  auto t = std::make_shared<Texture>();
  t->name = std::move(name);
  t->width = w_;
  t->height = h_;
  // Channels are clamped to 0..1 and rounded, so 0.5 becomes 128.
  t->rgba.resize(px_.size() * 4);
  for (size_t i = 0; i < px_.size(); ++i)
    for (int c = 0; c < 4; ++c)
      t->rgba[i * 4 + size_t(c)] = static_cast<uint8_t>(std::lround(std::clamp(px_[i][c], 0.0f, 1.0f) * 255.0f));
  return t;
}

}  // namespace engine
