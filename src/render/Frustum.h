// The six planes of a view volume, for culling boxes and spheres.
#pragma once

#include <array>

#include "engine/Math.h"

namespace engine {

class Frustum {
 public:
  // The planes of the clip volume of `view_proj` (OpenGL clip depth -w..w).
  static Frustum from_matrix(const Mat4& view_proj);
  // False only when the world box lies wholly outside one plane.
  bool intersects_box(Vec3 lo, Vec3 hi) const;
  bool intersects_sphere(Vec3 centre, float radius) const;

 private:
  std::array<Vec4, 6> planes_{};  // xyz normal pointing inside, w offset
};

// The world-space box around the local box lo..hi moved by `model`.
void transform_bounds(const Mat4& model, Vec3 lo, Vec3 hi, Vec3& out_lo, Vec3& out_hi);

}  // namespace engine
