#include "render/MeshSimplify.h"

#include <cmath>
#include <unordered_map>

namespace engine {
namespace {

// Which of the six axis directions a normal is nearest to.
int facing(Vec3 n) {
  Vec3 a = glm::abs(n);
  if (a.x >= a.y && a.x >= a.z) return n.x >= 0.0f ? 0 : 1;
  if (a.y >= a.z) return n.y >= 0.0f ? 2 : 3;
  return n.z >= 0.0f ? 4 : 5;
}

struct Cluster {
  Vec3 normal{0.0f};
  Vec2 uv{0.0f};
  int count = 0;
  uint32_t index = 0;  // its cell
};

}  // namespace

MeshGeometry cluster_vertices(const MeshGeometry& g, float cell) {
  MeshGeometry out;
  out.bounds_min = g.bounds_min;
  out.bounds_max = g.bounds_max;
  if (!(cell > 0.0f) || g.vertices.empty()) {
    out.vertices = g.vertices;
    out.indices = g.indices;
    return out;
  }
  // Every vertex of a grid cell moves to the cell's mean (so nothing cracks open); within a cell,
  // vertices stay apart by the way they face and by their eighth of the texture.
  auto cell_of = [&](const MeshVertex& v) {
    const glm::ivec3 c = glm::ivec3(glm::floor((v.position - g.bounds_min) / cell)) & 0x3ff;
    return (static_cast<uint64_t>(c.x) << 20) | (static_cast<uint64_t>(c.y) << 10) | static_cast<uint64_t>(c.z);
  };
  auto side_of = [](const MeshVertex& v) {
    const glm::ivec2 t = glm::ivec2(glm::floor(v.uv * 8.0f)) & 0x3f;
    return (static_cast<uint64_t>(facing(v.normal)) << 12) | (static_cast<uint64_t>(t.x) << 6) | static_cast<uint64_t>(t.y);
  };
  std::unordered_map<uint64_t, uint32_t> cell_index, cluster_index;
  std::vector<Vec4> cells;  // summed position, count
  std::vector<Cluster> clusters;
  std::vector<uint32_t> remap(g.vertices.size());
  for (size_t i = 0; i < g.vertices.size(); ++i) {
    const MeshVertex& v = g.vertices[i];
    const uint64_t ck = cell_of(v);
    auto [ci, new_cell] = cell_index.try_emplace(ck, static_cast<uint32_t>(cells.size()));
    if (new_cell) cells.emplace_back(0.0f);
    cells[ci->second] += Vec4(v.position, 1.0f);
    auto [it, added] = cluster_index.try_emplace((ck << 15) | side_of(v), static_cast<uint32_t>(clusters.size()));
    if (added) {
      clusters.emplace_back();
      clusters.back().index = ci->second;  // the cell, until the cluster becomes a vertex
    }
    Cluster& c = clusters[it->second];
    c.normal += v.normal;
    c.uv += v.uv;
    ++c.count;
    remap[i] = it->second;
  }
  std::vector<int64_t> vertex_of(clusters.size(), -1);
  for (size_t t = 0; t + 2 < g.indices.size(); t += 3) {
    const uint32_t k[3] = {remap[g.indices[t]], remap[g.indices[t + 1]], remap[g.indices[t + 2]]};
    const uint32_t c0 = clusters[k[0]].index, c1 = clusters[k[1]].index, c2 = clusters[k[2]].index;
    if (c0 == c1 || c1 == c2 || c0 == c2) continue;  // collapsed into a line or a point
    for (uint32_t cl : k) {
      if (vertex_of[cl] < 0) {
        const Cluster& c = clusters[cl];
        const Vec4 p = cells[c.index];
        const float len = glm::length(c.normal);
        vertex_of[cl] = static_cast<int64_t>(out.vertices.size());
        out.vertices.push_back({Vec3(p) / p.w, len > 1e-6f ? c.normal / len : Vec3(0.0f, 1.0f, 0.0f),
                                c.uv / static_cast<float>(c.count)});
      }
      out.indices.push_back(static_cast<uint32_t>(vertex_of[cl]));
    }
  }
  return out;
}

}  // namespace engine
