/*
 * Extracts six inward-facing planes from a view-projection matrix and tests world-space boxes and
 * spheres against them. A volume near a corner can pass although it lies outside, since each plane
 * is tested alone. transform_bounds() supplies the world box for a local one.
 */
#include "render/Frustum.h"

#include <cmath>

namespace engine {

Frustum Frustum::from_matrix(const Mat4& m) {
  Frustum f;
  // glm indexes as m[column][row], so a row is gathered across the four columns.
  Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  f.planes_ = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
  for (auto& p : f.planes_) {
    float len = glm::length(Vec3(p));
    // Unit normals make the plane value a true distance, which the sphere test compares with the
    // radius.
    if (len > 0.0f) p /= len;
  }
  return f;
}

bool Frustum::intersects_box(Vec3 lo, Vec3 hi) const {
  for (const auto& p : planes_) {
    // The box corner furthest along the plane's inward normal.
    Vec3 v(p.x >= 0.0f ? hi.x : lo.x, p.y >= 0.0f ? hi.y : lo.y, p.z >= 0.0f ? hi.z : lo.z);
    if (glm::dot(Vec3(p), v) + p.w < 0.0f) return false;
  }
  return true;
}

bool Frustum::intersects_sphere(Vec3 c, float r) const {
  for (const auto& p : planes_)
    if (glm::dot(Vec3(p), c) + p.w < -r) return false;
  return true;
}

void transform_bounds(const Mat4& model, Vec3 lo, Vec3 hi, Vec3& out_lo, Vec3& out_hi) {
  Vec3 c = (lo + hi) * 0.5f, e = (hi - lo) * 0.5f;
  Vec3 wc = Vec3(model * Vec4(c, 1.0f));
  glm::mat3 a(model);
  // Absolute matrix entries keep extents positive: half-extents (1, 2, 3) turned 90 degrees about
  // z become (2, 1, 3).
  Vec3 we(std::abs(a[0][0]) * e.x + std::abs(a[1][0]) * e.y + std::abs(a[2][0]) * e.z,
          std::abs(a[0][1]) * e.x + std::abs(a[1][1]) * e.y + std::abs(a[2][1]) * e.z,
          std::abs(a[0][2]) * e.x + std::abs(a[1][2]) * e.y + std::abs(a[2][2]) * e.z);
  out_lo = wc - we;
  out_hi = wc + we;
}

}  // namespace engine
