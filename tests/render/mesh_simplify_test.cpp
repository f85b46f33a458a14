// The coarse copies drawn far away: far fewer triangles, the same outline, hard edges and painted
// faces kept apart, and no cracks where the kept-apart vertices meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/graphics/Mesh.h"
#include "render/MeshSimplify.h"

namespace {

using engine::MeshGeometry;
using engine::MeshShape;
using engine::Vec3;

size_t triangles(const MeshGeometry& g) { return g.indices.size() / 3; }

// The index check comes first because its ASSERT leaves this function at a bad index, before the
// loops below could read past the vertex array. It leaves the helper alone: the test that called
// it carries on.
void expect_well_formed(const MeshGeometry& g, const char* what) {
  for (uint32_t i : g.indices) ASSERT_LT(i, g.vertices.size()) << what;
  for (size_t t = 0; t + 2 < g.indices.size(); t += 3) {
    const Vec3 a = g.vertices[g.indices[t]].position, b = g.vertices[g.indices[t + 1]].position,
               c = g.vertices[g.indices[t + 2]].position;
    // The cross product's length is twice the triangle's area, so it is zero once two corners have
    // merged into one vertex or the three lie in line.
    EXPECT_GT(glm::length(glm::cross(b - a, c - a)), 0.0f) << what << ": a collapsed triangle was kept";
  }
  for (const auto& v : g.vertices) {
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << what;
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(v.position[i], g.bounds_min[i] - 1e-4f) << what;
      EXPECT_LE(v.position[i], g.bounds_max[i] + 1e-4f) << what;
    }
  }
}

TEST(ClusterVerticesTest, ADetailedSphereKeepsItsOutlineWithAFractionOfItsTriangles) {
  const MeshGeometry full = engine::generate_geometry(MeshShape::Sphere, Vec3(2.0f), 128, 0.0f);
  const float cell = 2.0f / 24.0f;
  const MeshGeometry far = engine::cluster_vertices(full, cell);
  expect_well_formed(far, "sphere");
  EXPECT_LT(triangles(far), triangles(full) / 2) << triangles(full) << " -> " << triangles(far);
  EXPECT_GT(triangles(far), 100u) << "still a sphere, not a blob";
  // The sphere has radius 1, and the mean of several points on it lies a little inside it. One
  // cell, 2 / 24 or about 0.083, is the room given for that.
  for (const auto& v : far.vertices) EXPECT_NEAR(glm::length(v.position), 1.0f, cell) << "off the surface";
}

TEST(ClusterVerticesTest, ARoundedBoxKeepsItsOutlineAndItsFacesMeetWithoutCracks) {
  const MeshGeometry box = engine::generate_geometry(MeshShape::RoundedBox, Vec3(4.0f, 1.5f, 2.0f), 8, 0.1f);
  const MeshGeometry far = engine::cluster_vertices(box, 4.0f / 24.0f);
  expect_well_formed(far, "rounded box");
  EXPECT_LT(triangles(far), triangles(box));
  // The outline stays: every corner of the original has a vertex of the copy within a cell.
  const float cell = 4.0f / 24.0f;
  for (const auto& v : box.vertices) {
    float nearest = 1e9f;
    for (const auto& w : far.vertices) nearest = std::min(nearest, glm::length(w.position - v.position));
    // A point and the mean of its cell lie within one cell diagonal, which is the square root of 3
    // or about 1.73 cells; 1.8 leaves a little slack, here 0.3 units in total.
    EXPECT_LT(nearest, cell * 1.8f);
  }
  // Where faces meet, their kept-apart vertices sit on one point (a cell's mean), leaving no gap.
  std::map<std::tuple<float, float, float>, int> positions;
  // The map compares coordinates exactly: vertices that miss each other by a rounding step count
  // as two points.
  for (const auto& v : far.vertices) ++positions[{v.position.x, v.position.y, v.position.z}];
  size_t shared = 0;
  for (const auto& [p, n] : positions) shared += n > 1;
  EXPECT_GT(shared, 0u) << "the corners' vertices of different faces coincide";
}

TEST(ClusterVerticesTest, VerticesFromDifferentPartsOfThePictureStayApart) {
  // Two triangles on one spot, painted from opposite corners of the texture.
  MeshGeometry g;
  // Position and normal repeat exactly between the two triangles, so the texture coordinates alone
  // can tell their vertices apart.
  g.vertices = {{{0.0f, 0.0f, 0.0f}, {0, 0, 1}, {0.05f, 0.05f}}, {{1.0f, 0.0f, 0.0f}, {0, 0, 1}, {0.06f, 0.05f}},
                {{0.0f, 1.0f, 0.0f}, {0, 0, 1}, {0.05f, 0.06f}}, {{0.0f, 0.0f, 0.0f}, {0, 0, 1}, {0.95f, 0.95f}},
                {{1.0f, 0.0f, 0.0f}, {0, 0, 1}, {0.96f, 0.95f}}, {{0.0f, 1.0f, 0.0f}, {0, 0, 1}, {0.95f, 0.96f}}};
  g.indices = {0, 1, 2, 3, 4, 5};
  g.bounds_max = Vec3(1.0f, 1.0f, 0.0f);
  // The corners lie at least 1 apart, twice the cell, so neither triangle can collapse.
  const MeshGeometry far = engine::cluster_vertices(g, 0.5f);
  ASSERT_EQ(triangles(far), 2u);
  // Merged, the pair at the origin would average 0.05 and 0.95 to 0.5 and fail both checks.
  EXPECT_LT(far.vertices[far.indices[0]].uv.x, 0.1f);
  EXPECT_GT(far.vertices[far.indices[3]].uv.x, 0.9f);
}

TEST(ClusterVerticesTest, NoGridOrNoGeometryGivesTheMeshBack) {
  const MeshGeometry cube = engine::generate_geometry(MeshShape::Box, Vec3(1.0f), 1, 0.0f);
  for (float cell : {0.0f, -1.0f}) {
    const MeshGeometry same = engine::cluster_vertices(cube, cell);
    EXPECT_EQ(same.indices, cube.indices);
    EXPECT_EQ(same.vertices.size(), cube.vertices.size());
  }
  EXPECT_TRUE(engine::cluster_vertices(MeshGeometry{}, 0.1f).indices.empty());
}

}  // namespace
