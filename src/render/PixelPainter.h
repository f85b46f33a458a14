// Paints small procedural pictures (icons, the coin, material patterns) from signed
// distance functions with antialiased edges. Shape coordinates span -1..1 across the
// picture, x right, y down; distances are in the same units.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/graphics/Texture.h"

namespace engine {

// A signed distance: negative inside the shape.
using Sdf = std::function<float(Vec2)>;

namespace sdf {
float circle(Vec2 p, Vec2 centre, float radius);
// A rectangle of half extents `half` with corners rounded by `radius`.
float box(Vec2 p, Vec2 centre, Vec2 half, float radius = 0.0f);
// A stroke of `thickness` from a to b with round ends.
float segment(Vec2 p, Vec2 a, Vec2 b, float thickness);
// Any simple polygon (either winding).
float polygon(Vec2 p, const Vec2* points, size_t count);
inline float polygon(Vec2 p, const std::vector<Vec2>& points) { return polygon(p, points.data(), points.size()); }
inline float polygon(Vec2 p, std::initializer_list<Vec2> points) { return polygon(p, points.begin(), points.size()); }
// A ring of `radius` and `thickness` covering the angles from a0 to a1 (radians, y down: clockwise).
float arc(Vec2 p, Vec2 centre, float radius, float thickness, float a0, float a1);
inline float unite(float a, float b) { return a < b ? a : b; }
inline float subtract(float a, float b) { return a > -b ? a : -b; }
inline float intersect(float a, float b) { return a > b ? a : b; }
}  // namespace sdf

class PixelPainter {
 public:
  // A transparent picture of `width` x `height` pixels whose colour channels start as `base` (so
  // filtering never pulls a dark fringe into the edges).
  PixelPainter(int width, int height, Vec3 base = Vec3(1.0f));

  int width() const { return w_; }
  int height() const { return h_; }
  // Composites `color` over the picture where `shape` is negative, with 4x4 supersampled edges.
  void fill(const Sdf& shape, Vec4 color);
  // Composites a colour chosen per pixel (shape coordinates) over the picture where `shape` is negative.
  void fill(const Sdf& shape, const std::function<Vec4(Vec2)>& color);
  // Sets every pixel from a function of its coordinates in 0..1 (patterns that tile).
  void pattern(const std::function<Vec4(Vec2)>& color);
  // The picture as a texture named `name`.
  std::shared_ptr<Texture> texture(std::string name) const;

 private:
  int w_, h_;
  std::vector<Vec4> px_;
};

}  // namespace engine
