// The procedural shapes: sizes, flat normals that point outwards, consistent winding.
#include <gtest/gtest.h>

#include "engine/graphics/Mesh.h"

namespace {

using engine::MeshShape;
using engine::Vec3;

// The arguments of one generate_geometry call plus a name for messages. What param does depends on
// the shape: it is the corner radius for a rounded box and sets how a cone is cut, with 0 giving a
// pointed one.
struct ShapeCase {
  const char* name;
  MeshShape shape;
  Vec3 size;
  int detail;
  float param;
};

class GeometryTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(GeometryTest, FillsItsSizeCentredOnTheOrigin) {
  const auto& c = GetParam();
  auto g = engine::generate_geometry(c.shape, c.size, c.detail, c.param);
  ASSERT_FALSE(g.indices.empty());
  Vec3 half = c.size * 0.5f;
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(g.bounds_max[i], half[i], 1e-4f) << c.name << " axis " << i;
    EXPECT_NEAR(g.bounds_min[i], -half[i], 1e-4f) << c.name << " axis " << i;
  }
}

TEST_P(GeometryTest, TrianglesFaceOutwardsWithFlatUnitNormals) {
  const auto& c = GetParam();
  auto g = engine::generate_geometry(c.shape, c.size, c.detail, c.param);
  // The loop below reads three indices at a time, so a leftover index would send it past the end.
  ASSERT_EQ(g.indices.size() % 3, 0u);
  for (size_t t = 0; t < g.indices.size(); t += 3) {
    ASSERT_LT(g.indices[t + 2], g.vertices.size());
    const auto& a = g.vertices[g.indices[t]];
    const auto& b = g.vertices[g.indices[t + 1]];
    const auto& d = g.vertices[g.indices[t + 2]];
    // By the right-hand rule this points towards a viewer who sees the corners run
    // counter-clockwise.
    Vec3 n = glm::cross(b.position - a.position, d.position - a.position);
    // A triangle without area has a zero cross product, and normalizing that would give NaN.
    ASSERT_GT(glm::length(n), 0.0f) << c.name << ": degenerate triangle " << t / 3;
    n = glm::normalize(n);
    // Flat shading means all three corners carry the face's own normal; 0.999 allows about 2.6
    // degrees.
    for (const auto* v : {&a, &b, &d}) {
      EXPECT_NEAR(glm::length(v->normal), 1.0f, 1e-4f);
      EXPECT_GT(glm::dot(v->normal, n), 0.999f) << c.name << ": counter-clockwise seen from outside, flat";
    }
    Vec3 centre = (a.position + b.position + d.position) / 3.0f;
    // The shapes surround the origin, so an outward normal points the same way as the triangle's
    // centre. A plane passes through the origin, where that product is 0, so it is checked for
    // facing up instead.
    if (c.shape != MeshShape::Plane)
      EXPECT_GT(glm::dot(n, centre), 0.0f) << c.name << ": triangle " << t / 3 << " faces inwards";
    else
      EXPECT_GT(n.y, 0.99f);
  }
}

// The odd cases are there for input the generator has to correct: a single segment cannot enclose
// a cylinder, and a capsule lower than it is wide has no room for full round ends.
INSTANTIATE_TEST_SUITE_P(
    Shapes, GeometryTest,
    ::testing::Values(ShapeCase{"box", MeshShape::Box, {2.0f, 1.0f, 3.0f}, 16, 0.0f},
                      ShapeCase{"rounded_box", MeshShape::RoundedBox, {1.8f, 0.6f, 4.2f}, 16, 0.15f},
                      ShapeCase{"rounded_box_radius_too_big", MeshShape::RoundedBox, {1.0f, 0.4f, 1.0f}, 8, 5.0f},
                      ShapeCase{"cylinder", MeshShape::Cylinder, {0.5f, 2.0f, 0.5f}, 12, 0.0f},
                      ShapeCase{"cone_pointed", MeshShape::Cone, {0.4f, 0.7f, 0.4f}, 16, 0.0f},
                      ShapeCase{"cone_cut", MeshShape::Cone, {0.4f, 0.7f, 0.4f}, 16, 0.3f},
                      ShapeCase{"plane", MeshShape::Plane, {10.0f, 0.0f, 6.0f}, 1, 0.0f},
                      ShapeCase{"sphere", MeshShape::Sphere, {1.0f, 1.0f, 1.0f}, 16, 0.0f},
                      ShapeCase{"ellipsoid", MeshShape::Sphere, {2.0f, 0.5f, 1.0f}, 12, 0.0f},
                      ShapeCase{"wheel", MeshShape::Wheel, {0.25f, 0.66f, 0.66f}, 18, 0.0f},
                      ShapeCase{"light_bar", MeshShape::LightBar, {1.2f, 0.12f, 0.25f}, 16, 0.0f},
                      ShapeCase{"capsule", MeshShape::Capsule, {0.5f, 1.8f, 0.5f}, 16, 0.0f},
                      ShapeCase{"capsule_shorter_than_wide", MeshShape::Capsule, {1.0f, 0.6f, 1.0f}, 16, 0.0f},
                      ShapeCase{"few_segments", MeshShape::Cylinder, {1.0f, 1.0f, 1.0f}, 1, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GeometryDetailTest, MoreDetailMakesRounderShapes) {
  auto coarse = engine::generate_geometry(MeshShape::Sphere, Vec3(1.0f), 8, 0.0f);
  auto fine = engine::generate_geometry(MeshShape::Sphere, Vec3(1.0f), 32, 0.0f);
  // The detail is 4 times higher, and more than 4 times the indices shows that it refines the
  // sphere in both directions, not just around it.
  EXPECT_GT(fine.indices.size(), coarse.indices.size() * 4);
  auto wheel = engine::generate_geometry(MeshShape::Wheel, {0.3f, 0.7f, 0.7f}, 24, 0.0f);
  // A tyre rolls about x: its tread normals have no x part.
  int tread = 0;
  for (const auto& v : wheel.vertices)
    if (std::abs(v.normal.x) < 1e-4f) ++tread;
  // At least 96 vertices: 24 segments with four corners each, which flat shading keeps separate.
  EXPECT_GT(tread, 24 * 4 - 1);
}

}  // namespace
