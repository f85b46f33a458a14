#include "engine/graphics/Mesh.h"

namespace engine {
namespace {

void add_quad(MeshGeometry& g, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  auto base = static_cast<uint32_t>(g.vertices.size());
  g.vertices.push_back({a, n, {0, 0}});
  g.vertices.push_back({b, n, {1, 0}});
  g.vertices.push_back({c, n, {1, 1}});
  g.vertices.push_back({d, n, {0, 1}});
  g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void box(MeshGeometry& g, Vec3 s) {
  Vec3 h = s * 0.5f;
  // Faces wound counter-clockwise seen from outside.
  add_quad(g, {-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {0, 0, 1});
  add_quad(g, {h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {0, 0, -1});
  add_quad(g, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {1, 0, 0});
  add_quad(g, {-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-1, 0, 0});
  add_quad(g, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}, {0, 1, 0});
  add_quad(g, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}, {0, -1, 0});
}

}  // namespace

MeshGeometry generate_geometry(MeshShape shape, Vec3 size, int /*detail*/, float /*param*/) {
  MeshGeometry g;
  switch (shape) {
    case MeshShape::Plane: {
      Vec3 h = size * 0.5f;
      add_quad(g, {-h.x, 0, h.z}, {h.x, 0, h.z}, {h.x, 0, -h.z}, {-h.x, 0, -h.z}, {0, 1, 0});
      break;
    }
    default:
      box(g, size);
      break;
  }
  g.bounds_min = -size * 0.5f;
  g.bounds_max = size * 0.5f;
  return g;
}

}  // namespace engine
