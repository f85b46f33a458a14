// A mesh: one of the procedural shapes the game is built from, by size. Geometry
// (positions, normals, indices) is generated on first use, so headless runs that
// never draw never pay for it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.h"

namespace engine {

// A rounded box (and the light bar) lays its six faces out as a 3 x 2 atlas, so a picture can
// mark one face alone: column = the face's axis (x, y, z), row 0 its -side and row 1 its +side;
// within a cell the face's two other axes in order (x then y on a z face) run 0..1.
// Custom: geometry built by content code (the car modeller), handed over whole.
enum class MeshShape { Box, RoundedBox, Cylinder, Cone, Plane, Sphere, Wheel, LightBar, Capsule, Custom };

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

struct MeshGeometry {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  Vec3 bounds_min{0.0f};
  Vec3 bounds_max{0.0f};
};

class Mesh {
 public:
  // `size`: full extents in metres (a cylinder's x is its diameter, y its height); `detail`: segments.
  Mesh(MeshShape shape, Vec3 size, int detail = 16, float param = 0.0f)
      : shape_(shape), size_(size), detail_(detail), param_(param) {}
  // A mesh of ready geometry; `key` names it for batching (equal keys must mean equal geometry).
  Mesh(MeshGeometry geometry, uint64_t key);
  // A mesh whose geometry `generate` builds on first use (modelled parts: a headless run never
  // draws, so never builds them); `size` its extents, `key` as above.
  Mesh(std::function<MeshGeometry()> generate, Vec3 size, uint64_t key);

  MeshShape shape() const { return shape_; }
  Vec3 size() const { return size_; }
  int detail() const { return detail_; }
  // Shape-specific: corner radius of a rounded box, top radius share of a cone, a plane's picture
  // repeat in metres (0: one picture over the whole plane).
  float param() const { return param_; }
  // The generated geometry, centred on the origin.
  const MeshGeometry& geometry() const;
  // An id shared by meshes of equal shape, size and detail, for batching.
  uint64_t key() const;

 private:
  MeshShape shape_;
  Vec3 size_;
  int detail_;
  float param_;
  uint64_t custom_key_ = 0;
  mutable std::function<MeshGeometry()> generate_;  // dropped once used, with whatever it holds
  mutable std::unique_ptr<MeshGeometry> geometry_;
};

// Builds the geometry of a shape; see Mesh.
MeshGeometry generate_geometry(MeshShape shape, Vec3 size, int detail, float param);

}  // namespace engine
