/*
 * Welds a mesh's vertices into points by position, then walks the triangles to sum the enclosed
 * volume, compare normals and count directed edges, and last looks for edges without a matching
 * reverse. Edges join points rather than vertices, so a crease with doubled vertices still counts
 * as closed.
 */
#include "engine/graphics/MeshCheck.h"

#include <cmath>
#include <map>
#include <tuple>

namespace engine {

std::string MeshCheck::summary() const {
  return std::to_string(open_edges) + " open edges, " + std::to_string(inward_normals) + " inward normals, " +
         std::to_string(degenerate) + " degenerate triangles, volume " + std::to_string(volume) +
         (open_edges ? ", an open edge at " + std::to_string(open_edge_at.x) + ", " + std::to_string(open_edge_at.y) +
                           ", " + std::to_string(open_edge_at.z)
                     : "");
}

MeshCheck check_mesh(const MeshGeometry& g) {
  MeshCheck out;
  // Vertices at one place (to a tenth of a millimetre) are one point: a crease duplicates them.
  std::map<std::tuple<long, long, long>, uint32_t> points;
  std::vector<uint32_t> point_of(g.vertices.size());
  std::vector<Vec3> where;
  for (size_t i = 0; i < g.vertices.size(); ++i) {
    const Vec3 p = g.vertices[i].position * 1e4f;
    auto key = std::make_tuple(std::lround(p.x), std::lround(p.y), std::lround(p.z));
    // The map's size before the insertion becomes a new point's id, which keeps ids in step with
    // `where`. x = 0.50001 and x = 0.50004 both round to 5000 and share one id.
    auto [it, added] = points.emplace(key, static_cast<uint32_t>(points.size()));
    if (added) where.push_back(g.vertices[i].position);
    point_of[i] = it->second;
  }
  // Each directed edge once; its reverse must be there once too.
  std::map<std::pair<uint32_t, uint32_t>, int> edges;
  double volume = 0.0;
  for (size_t t = 0; t + 2 < g.indices.size(); t += 3) {
    const uint32_t i[3] = {g.indices[t], g.indices[t + 1], g.indices[t + 2]};
    const Vec3 a = g.vertices[i[0]].position, b = g.vertices[i[1]].position, c = g.vertices[i[2]].position;
    const Vec3 n = glm::cross(b - a, c - a);
    if (glm::length(n) < 1e-9f) {
      ++out.degenerate;
      continue;
    }
    // Signed volume of the tetrahedron from the origin to this triangle; over a closed surface the
    // parts outside cancel, and inward winding makes the sum negative.
    volume += static_cast<double>(glm::dot(a, glm::cross(b, c))) / 6.0;
    for (int k = 0; k < 3; ++k) {
      ++edges[{point_of[i[k]], point_of[i[(k + 1) % 3]]}];
      if (glm::dot(g.vertices[i[k]].normal, n) <= 0.0f) ++out.inward_normals;
    }
  }
  for (const auto& [e, count] : edges) {
    auto back = edges.find({e.second, e.first});
    if (e.first == e.second) continue;
    // An edge run twice one way and once back fails in both directions, so it counts as two.
    if (count != 1 || back == edges.end() || back->second != 1) {
      if (out.open_edges++ == 0) out.open_edge_at = 0.5f * (where[e.first] + where[e.second]);
    }
  }
  out.volume = static_cast<float>(volume);
  return out;
}

}  // namespace engine
