/*
 * Keeps each mesh's buffers on the GPU, with full meshes and coarse far copies in separate maps
 * under the same key. get builds an entry on a miss, and a far copy goes through cluster_vertices
 * first. upload fixes the per-vertex layout and only enables the instance attributes;
 * point_instances must give them their source before a draw.
 */
#include "render/MeshCache.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

#include "render/MeshSimplify.h"

namespace engine {

MeshCache::~MeshCache() { clear(); }

// Needs the context current, and ends the life of every reference that get returned.
void MeshCache::clear() {
  for (auto& [key, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [key, m] : far_meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  meshes_.clear();
  far_meshes_.clear();
}

// Only the key is compared, so changed geometry under an old key still gets the old arrays. The
// reference survives later insertions, as unordered_map does not move its elements.
const GpuMesh& MeshCache::get(const Mesh& mesh, bool far) {
  uint64_t key = mesh.key();
  auto& map = far ? far_meshes_ : meshes_;
  if (auto it = map.find(key); it != map.end()) return it->second;
  if (!far) return meshes_.emplace(key, upload(mesh.geometry())).first->second;
  const MeshGeometry& g = mesh.geometry();
  return far_meshes_.emplace(key, upload(cluster_vertices(g, far_cell(g)))).first->second;
}

// A mesh 12 m long gets cells of 12 / 24 = 0.5 m; anything shorter than 2.4 m gets the 0.1 m
// floor.
float MeshCache::far_cell(const MeshGeometry& g) {
  const Vec3 size = g.bounds_max - g.bounds_min;
  // At least 10 cm: a wheel's 24 cells were 2.5 cm, and the far cars' 16 wheels drew 21,000 triangles.
  return std::max(std::max({size.x, size.y, size.z}) / 24.0f, 0.1f);
}

GpuMesh MeshCache::upload(const MeshGeometry& g) {
  GpuMesh m;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vertices.size() * sizeof(MeshVertex)), g.vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &m.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.indices.size() * sizeof(uint32_t)), g.indices.data(),
               GL_STATIC_DRAW);
  using namespace mesh_attrib;
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(kPosition);
  glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(kNormal);
  glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(kUv);
  glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  // Locations 3 to 6 hold the model matrix's columns, 7 the colour and 8 the emission. A divisor
  // of 1 advances them once per instance instead of once per vertex.
  for (uint32_t i = kModel; i <= kEmission; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribDivisor(i, 1);
  }
  // Unbound so that a later element buffer binding cannot replace this mesh's.
  glBindVertexArray(0);
  m.index_count = static_cast<int>(g.indices.size());
  return m;
}

// An instance starts with 64 bytes of matrix, then 16 of colour and 16 of emission. From
// byte_offset 192, colour is read at 256 and emission at 272.
void MeshCache::point_instances(size_t byte_offset, size_t stride) {
  using namespace mesh_attrib;
  auto s = static_cast<GLsizei>(stride);
  for (uint32_t i = 0; i < 4; ++i)
    glVertexAttribPointer(kModel + i, 4, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(byte_offset + i * 16));
  glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(byte_offset + 64));
  glVertexAttribPointer(kEmission, 4, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(byte_offset + 80));
}

}  // namespace engine
