// Vertex arrays for meshes on the GPU, one per mesh key. Each array also carries
// the per-instance attributes (model matrix, colour, emission) that the renderer
// points at its instance buffer before every instanced draw.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/Math.h"
#include "engine/graphics/Mesh.h"

namespace engine {

struct GpuMesh {
  uint32_t vao = 0;
  uint32_t vbo = 0;
  uint32_t ibo = 0;
  int index_count = 0;
};

// Attribute locations shared by the mesh shaders.
namespace mesh_attrib {
inline constexpr uint32_t kPosition = 0, kNormal = 1, kUv = 2, kModel = 3, kColor = 7, kEmission = 8;
}

class MeshCache {
 public:
  MeshCache() = default;
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  // The arrays for `mesh`, uploaded on first use (needs the context current); `far`: its coarse
  // copy for far away (see MeshSimplify.h), made on first use.
  const GpuMesh& get(const Mesh& mesh, bool far = false);
  // Meshes with more triangles than this get a coarse copy for far away.
  static constexpr size_t kFarCopyTriangles = 300;
  // The grid spacing of a mesh's coarse copy: 24 cells along its longest side, at least 10 cm.
  static float far_cell(const MeshGeometry& g);
  // Points the instance attributes of the bound array at `byte_offset` of the bound instance buffer.
  static void point_instances(size_t byte_offset, size_t stride);
  size_t size() const { return meshes_.size(); }
  // Deletes every array.
  void clear();

 private:
  GpuMesh upload(const MeshGeometry& g);
  std::unordered_map<uint64_t, GpuMesh> meshes_, far_meshes_;
};

}  // namespace engine
