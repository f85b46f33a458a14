// Checks a modelled mesh is a proper solid: closed (every edge of every triangle shared by exactly
// two triangles, wound opposite ways, once vertices at one place are taken as one) and facing out
// (positive enclosed volume; every vertex normal on the side its triangles face). Meant for tests
// and tools: content that fails shows holes, or dark insides, under the lighting.
#pragma once

#include <string>

#include "engine/graphics/Mesh.h"

namespace engine {

struct MeshCheck {
  int open_edges = 0;        // edges with one triangle, or more than two, or wound the same way
  int inward_normals = 0;    // vertex normals pointing against a triangle that uses them
  int degenerate = 0;        // triangles without area
  float volume = 0.0f;       // cubic metres; negative when the mesh faces inwards
  Vec3 open_edge_at{0.0f};   // the middle of one open edge, to look for the hole
  bool ok() const { return open_edges == 0 && inward_normals == 0 && volume > 0.0f; }
  std::string summary() const;
};

MeshCheck check_mesh(const MeshGeometry& g);

}  // namespace engine
