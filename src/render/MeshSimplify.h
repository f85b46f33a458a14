// A coarse copy of a mesh for far away, where its triangles would be smaller than pixels:
// vertices that fall into one cell of a grid become one (vertex clustering), and triangles that
// collapse vanish. Vertices facing apart or from different parts of the texture stay apart, so
// hard edges and painted faces keep their look.
#pragma once

#include "engine/graphics/Mesh.h"

namespace engine {

// `cell`: the grid's spacing in the mesh's units (metres). The bounds are kept.
MeshGeometry cluster_vertices(const MeshGeometry& geometry, float cell);

}  // namespace engine
