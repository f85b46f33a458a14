/*
 * Paints pictures of car parts on the CPU. Registration stores one painter per picture name; when
 * run, a painter builds its meshes and passes them to the rasteriser, which projects them in
 * parallel along the eye's direction, fills a depth and a colour buffer at twice the picture's
 * width and height, then averages these down to RGBA bytes. Samples that no triangle covers stay
 * at zero alpha, which makes the background transparent.
 */
#include "content/PartPictures.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/graphics/PaintedPictures.h"
#include "vehicle/PartMeshes.h"

namespace content {

using engine::MeshGeometry;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

constexpr int kSize = 128;
constexpr int kSamples = 2;  // per side of a pixel

struct View {
  Vec3 right, up, forward;
};

// Only the eye's direction counts, as the projection is parallel and the picture is fitted to size
// later. The eye must not be at the origin or straight above or below it, where the cross product
// with the y axis has no length to normalise.
View view_from(Vec3 eye) {
  View v;
  v.forward = glm::normalize(-eye);
  v.right = glm::normalize(glm::cross(v.forward, Vec3(0.0f, 1.0f, 0.0f)));
  v.up = glm::cross(v.right, v.forward);
  return v;
}

}  // namespace

std::shared_ptr<engine::Texture> render_picture(const char* name, const std::vector<PicturePiece>& pieces, Vec3 eye,
                                                int size) {
  const View view = view_from(eye);
  // Fit the parts' projected bounds into the square with a margin.
  Vec2 lo(1e9f), hi(-1e9f);
  for (const auto& p : pieces)
    for (const auto& v : p.geometry->vertices) {
      const Vec2 s(glm::dot(v.position, view.right), glm::dot(v.position, view.up));
      lo = glm::min(lo, s);
      hi = glm::max(hi, s);
    }
  const int n = size * kSamples;
  // The longer side decides the scale, so proportions are kept. With size 128 the grid is 256
  // samples wide and the part spans about 220, leaving some 18 free at each end.
  const float scale = 0.86f * static_cast<float>(n) / std::max(hi.x - lo.x, hi.y - lo.y);
  const Vec2 mid = (lo + hi) * 0.5f;
  // Screen y is flipped because row 0 is the top of the picture. The z is the distance along the
  // view direction, unscaled, and serves only to compare depths: smaller is nearer.
  auto to_screen = [&](Vec3 p) {
    return Vec3((glm::dot(p, view.right) - mid.x) * scale + 0.5f * static_cast<float>(n),
                (mid.y - glm::dot(p, view.up)) * scale + 0.5f * static_cast<float>(n), glm::dot(p, view.forward));
  };
  std::vector<float> depth(static_cast<size_t>(n) * static_cast<size_t>(n), 1e9f);
  std::vector<Vec4> colour(depth.size(), Vec4(0.0f));
  // Points towards the light: above the viewer's line of sight, on the viewer's side and a little
  // to the left. It is built from the view's axes, so the parts are lit alike from whatever eye.
  const Vec3 light = glm::normalize(view.up * 0.8f - view.forward * 0.6f + view.right * -0.4f);
  for (const auto& piece : pieces) {
    const MeshGeometry& g = *piece.geometry;
    for (size_t t = 0; t + 2 < g.indices.size(); t += 3) {
      const engine::MeshVertex* v[3] = {&g.vertices[g.indices[t]], &g.vertices[g.indices[t + 1]],
                                        &g.vertices[g.indices[t + 2]]};
      const Vec3 s[3] = {to_screen(v[0]->position), to_screen(v[1]->position), to_screen(v[2]->position)};
      // Twice the triangle's signed area on screen. A triangle seen edge-on has next to none and
      // is skipped, since the weights below divide by it.
      const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
      if (std::abs(area) < 1e-9f) continue;
      // The box is clamped to the grid, which keeps the buffer index below in range.
      const int x0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
      const int x1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
      const int y0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
      const int y1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
          // Dividing by the signed area makes the weights positive inside the triangle for either
          // winding, so faces turned away are drawn too and the depth test settles what shows.
          const float w0 = ((s[1].x - px) * (s[2].y - py) - (s[2].x - px) * (s[1].y - py)) / area;
          const float w1 = ((s[2].x - px) * (s[0].y - py) - (s[0].x - px) * (s[2].y - py)) / area;
          const float w2 = 1.0f - w0 - w1;
          if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
          const float z = w0 * s[0].z + w1 * s[1].z + w2 * s[2].z;
          const size_t at = static_cast<size_t>(y) * static_cast<size_t>(n) + static_cast<size_t>(x);
          // At equal depth the sample drawn first stays.
          if (z >= depth[at]) continue;
          Vec3 normal = glm::normalize(w0 * v[0]->normal + w1 * v[1]->normal + w2 * v[2]->normal);
          if (glm::dot(normal, view.forward) > 0.0f) normal = -normal;  // a face seen from behind
          const float diffuse = std::max(0.0f, glm::dot(normal, light));
          const Vec3 mirror = glm::reflect(view.forward, normal);
          const float shine = std::pow(std::max(0.0f, glm::dot(mirror, light)), 18.0f);
          const Vec3 base(piece.colour);
          // The highlight goes from a weak grey one at metallic 0 (strength 0.3) to a full one in
          // the part's own colour at metallic 1. The sum can pass 1, as 0.38 + 0.72 already does
          // for white, hence the clamp.
          const Vec3 lit = base * (0.38f + 0.72f * diffuse) +
                           glm::mix(Vec3(0.35f), base, piece.metallic) * shine * (0.3f + 0.7f * piece.metallic);
          depth[at] = z;
          colour[at] = Vec4(glm::clamp(lit, Vec3(0.0f), Vec3(1.0f)), 1.0f);
        }
    }
  }
  auto out = std::make_shared<engine::Texture>();
  out->name = name;
  out->width = out->height = size;
  out->rgba.resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Average the samples, colour weighted by coverage so the edges stay clean.
      Vec4 sum(0.0f);
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const Vec4 c = colour[static_cast<size_t>(y * kSamples + sy) * static_cast<size_t>(n) +
                                static_cast<size_t>(x * kSamples + sx)];
          sum += Vec4(Vec3(c) * c.w, c.w);
        }
      // Alpha is the share of samples covered: three of four give 0.75, stored as 191, while the
      // colour is the mean of those three alone. An empty pixel would divide by zero, so it is set
      // to black.
      const float a = sum.w / static_cast<float>(kSamples * kSamples);
      const Vec3 rgb = sum.w > 0.0f ? Vec3(sum) / sum.w : Vec3(0.0f);
      uint8_t* p = &out->rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
      for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(std::lround(rgb[k] * 255.0f));
      p[3] = static_cast<uint8_t>(std::lround(a * 255.0f));
    }
  return out;
}

void register_part_pictures() {
  for (int i = 0; i < kPartPictures; ++i) {
    const std::string rim = "part_rim_" + std::to_string(i);
    // The painter runs after this loop has moved on, so it holds the index and the name by value.
    engine::register_painted_picture(rim, [i, rim] {
      const MeshGeometry tyre = engine::tyre_geometry(0.34f, 0.24f);
      const MeshGeometry wheel = engine::rim_geometry(i, 0.34f, 0.24f);
      const Vec4 finish = engine::rim_finish(i);
      // Design 2 gets a weak shine of 0.3, the other rims 0.9. The meshes are locals passed by
      // address, which is enough because the picture is finished before they go.
      return render_picture(rim.c_str(),
                            {{&tyre, Vec4(0.09f, 0.09f, 0.1f, 1.0f), 0.0f}, {&wheel, finish, i % 4 == 2 ? 0.3f : 0.9f}},
                            Vec3(1.0f, 0.18f, 0.32f), kSize);
    });
    const std::string spoiler = "part_spoiler_" + std::to_string(i);
    engine::register_painted_picture(spoiler, [i, spoiler] {
      // A narrow copy, so the design's profile fills the square rather than its span.
      const MeshGeometry wing = engine::spoiler_geometry(i, 0.7f);
      return render_picture(spoiler.c_str(), {{&wing, Vec4(0.9f, 0.91f, 0.93f, 1.0f), 0.3f}}, Vec3(1.4f, 0.8f, -0.9f),
                            kSize);
    });
  }
}

}  // namespace content
