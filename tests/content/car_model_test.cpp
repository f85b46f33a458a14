// The modelled cars: every car file's drawn body fills its collider boxes (a touch looks like a
// touch), every modelled part is a closed solid facing outwards, within the triangle budget, and
// the fifteen cars differ in silhouette, not only in size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>

#include "ContentFixture.h"
#include "content/CarLibrary.h"
#include "content/CarPaint.h"
#include "engine/graphics/MeshCheck.h"
#include "vehicle/BodyLoft.h"
#include "vehicle/PartMeshes.h"

namespace content::testing {
namespace {

using engine::MeshGeometry;
using engine::Vec3;

constexpr int kCars = 15;
constexpr float kFit = 0.03f;  // metres between a box face and the drawn body where it is the body

engine::CarDefinition car(int n) {
  CarLibrary library(source_assets() / "cars");
  auto parsed = library.load(n);
  EXPECT_TRUE(parsed.ok()) << parsed.error;
  return parsed.car.definition;
}

struct Box {
  Vec3 lo, hi;
  bool contains(Vec3 p, float margin) const {
    return glm::all(glm::greaterThanEqual(p, lo - margin)) && glm::all(glm::lessThanEqual(p, hi + margin));
  }
};

// Where the line through `p` along `dir` meets the mesh, the farthest hit along `dir`.
std::optional<float> farthest_hit(const MeshGeometry& g, Vec3 p, Vec3 dir) {
  std::optional<float> best;
  for (size_t t = 0; t + 2 < g.indices.size(); t += 3) {
    const Vec3 a = g.vertices[g.indices[t]].position, b = g.vertices[g.indices[t + 1]].position,
               c = g.vertices[g.indices[t + 2]].position;
    const Vec3 e1 = b - a, e2 = c - a, h = glm::cross(dir, e2);
    const float det = glm::dot(e1, h);
    if (std::abs(det) < 1e-12f) continue;
    const Vec3 s = p - a;
    const float u = glm::dot(s, h) / det;
    if (u < 0.0f || u > 1.0f) continue;
    const Vec3 q = glm::cross(s, e1);
    const float v = glm::dot(dir, q) / det;
    if (v < 0.0f || u + v > 1.0f) continue;
    const float d = glm::dot(e2, q) / det;
    if (!best || d > *best) best = d;
  }
  return best;
}

// Paint and glass together: the whole skin.
MeshGeometry skin_of(const engine::BodyMeshes& body) {
  MeshGeometry skin = body.paint;
  const auto base = static_cast<uint32_t>(skin.vertices.size());
  skin.vertices.insert(skin.vertices.end(), body.glass.vertices.begin(), body.glass.vertices.end());
  for (uint32_t i : body.glass.indices) skin.indices.push_back(base + i);
  return skin;
}

class CarModelFit : public ::testing::TestWithParam<int> {};

// Samples each face of the body box over its middle (the rounded edges and the wheel arches
// aside), the box's four plan corners, and the cabin box's roof and sides: the drawn skin must
// lie within kFit of the face.
TEST_P(CarModelFit, TheDrawnBodyFillsItsColliderBoxes) {
  const engine::CarDefinition c = car(GetParam());
  const engine::BodyMeshes body = engine::loft_body(c);
  const MeshGeometry skin = skin_of(body);

  const Vec3 half(c.body_width * 0.5f, c.body_height * 0.5f, c.body_length * 0.5f);
  const Box lower{-half, half};
  const Box cabin{Vec3(-c.cabin_width * 0.5f, half.y, c.cabin_offset - c.cabin_length * 0.5f),
                  Vec3(c.cabin_width * 0.5f, half.y + c.cabin_height, c.cabin_offset + c.cabin_length * 0.5f)};
  for (const auto& v : skin.vertices)
    ASSERT_TRUE(lower.contains(v.position, kFit) || cabin.contains(v.position, kFit))
        << c.name << ": drawn outside the colliders at " << v.position.x << ", " << v.position.y << ", "
        << v.position.z;

  const float wheel_y = c.wheel_radius - c.ground_clearance - half.y;
  const float arch = c.shape.arch * c.wheel_radius + 0.03f;
  auto in_arch = [&](float z, float y) {
    for (float zc : {c.wheelbase * 0.5f, -c.wheelbase * 0.5f})
      if (std::abs(z - zc) < arch && y < wheel_y + arch) return true;
    return false;
  };
  auto over_cabin = [&](float x, float z) {
    return std::abs(x) < cabin.hi.x + kFit && z > cabin.lo.z - kFit && z < cabin.hi.z + kFit;
  };
  int failures = 0;
  auto face = [&](const char* name, const Box& box, int axis, float sign, auto skip) {
    const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
    for (int i = 1; i < 12; ++i)
      for (int j = 1; j < 12; ++j) {
        Vec3 p;
        p[a1] = glm::mix(box.lo[a1], box.hi[a1], 0.15f + 0.7f * static_cast<float>(i) / 12.0f);
        p[a2] = glm::mix(box.lo[a2], box.hi[a2], 0.15f + 0.7f * static_cast<float>(j) / 12.0f);
        p[axis] = sign > 0 ? box.hi[axis] : box.lo[axis];
        if (skip(p)) continue;
        Vec3 dir(0.0f);
        dir[axis] = sign;
        const auto hit = farthest_hit(skin, p - dir * 0.5f, dir);
        const float gap = hit ? std::abs(*hit - 0.5f) : 1e9f;
        if (gap > kFit && failures++ < 5)
          ADD_FAILURE() << c.name << ": " << name << " face " << gap << " m from the body at " << p.x << ", " << p.y
                        << ", " << p.z;
      }
  };
  auto none = [](Vec3) { return false; };
  face("right", lower, 0, 1.0f, [&](Vec3 p) { return in_arch(p.z, p.y); });
  face("left", lower, 0, -1.0f, [&](Vec3 p) { return in_arch(p.z, p.y); });
  face("bottom", lower, 1, -1.0f, [&](Vec3 p) { return in_arch(p.z, -half.y); });
  // An open bed is sunk into the top between its sides, the tailgate and the cab.
  const float cab_rear = c.cabin_offset - c.cabin_length * 0.5f;
  auto over_bed = [&](float x, float z) {
    return engine::has_open_bed(c) && std::abs(x) < c.cabin_width * 0.5f + kFit && z < cab_rear && z > -half.z + 0.02f;
  };
  face("top", lower, 1, 1.0f, [&](Vec3 p) { return over_cabin(p.x, p.z) || over_bed(p.x, p.z); });
  face("front", lower, 2, 1.0f, none);
  face("rear", lower, 2, -1.0f, none);
  // The plan's corners: from each vertical edge of the body box, over the flank's middle heights
  // (below where a dropped bonnet's rounded edge turns in), the skin lies within kFit along the
  // diagonal (a corner touching a pole must show).
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f})
      for (int k = 0; k <= 4; ++k) {
        const Vec3 corner(sx * half.x, half.y * (-0.4f + 0.15f * static_cast<float>(k)), sz * half.z);
        const Vec3 dir = glm::normalize(Vec3(sx, 0.0f, sz));
        const auto hit = farthest_hit(skin, corner - dir * 0.5f, dir);
        const float gap = hit ? std::abs(*hit - 0.5f) : 1e9f;
        if (gap > kFit && failures++ < 5)
          ADD_FAILURE() << c.name << ": plan corner " << gap << " m from the body at " << corner.x << ", " << corner.y
                        << ", " << corner.z;
      }
  // The cabin box's ends are left to the raked screens: they stand well inside the body box's ends
  // and sides, so a flat obstacle meets the bumpers or flanks first.
  EXPECT_GE(half.z - cabin.hi.z, 0.2f) << c.name << ": the cabin's front nears the body's";
  EXPECT_GE(cabin.lo.z + half.z, 0.2f) << c.name << ": the cabin's rear nears the body's";
  EXPECT_LE(cabin.hi.x, half.x) << c.name;
  // The cabin's sides and roof over the glasshouse (its screens lean in from the box's ends).
  const float front = cabin.hi.z - c.shape.windscreen_rake, back = cabin.lo.z + c.shape.rear_rake;
  const Box roof{Vec3(cabin.lo.x, cabin.lo.y, std::min(back, front)), Vec3(cabin.hi.x, cabin.hi.y, std::max(back, front))};
  face("roof", roof, 1, 1.0f, none);
  const Box sides{Vec3(cabin.lo.x, cabin.lo.y, roof.lo.z), Vec3(cabin.hi.x, cabin.lo.y + 0.2f * c.cabin_height, roof.hi.z)};
  face("cabin right", sides, 0, 1.0f, none);
  face("cabin left", sides, 0, -1.0f, none);
}

INSTANTIATE_TEST_SUITE_P(EveryCar, CarModelFit, ::testing::Range(1, kCars + 1));

size_t triangles(const MeshGeometry& g) { return g.indices.size() / 3; }

TEST(CarModelMeshes, EveryPartIsClosedFacesOutAndTheCarKeepsItsBudget) {
  for (int n = 1; n <= kCars; ++n) {
    const engine::CarDefinition c = car(n);
    const engine::BodyMeshes body = engine::loft_body(c);
    const auto skin = engine::check_mesh(skin_of(body));
    EXPECT_TRUE(skin.ok()) << c.name << " body: " << skin.summary();
    EXPECT_GT(triangles(body.glass), 50u) << c.name;
    const MeshGeometry tyre = engine::tyre_geometry(c.wheel_radius, c.wheel_width);
    EXPECT_TRUE(engine::check_mesh(tyre).ok()) << c.name << " tyre: " << engine::check_mesh(tyre).summary();
    size_t most_rim = 0;
    for (int r = 0; r < c.rim_variants; ++r) {
      const MeshGeometry rim = engine::rim_geometry(r, c.wheel_radius, c.wheel_width);
      EXPECT_TRUE(engine::check_mesh(rim).ok()) << c.name << " rim " << r << ": " << engine::check_mesh(rim).summary();
      most_rim = std::max(most_rim, triangles(rim));
    }
    size_t most_spoiler = 0;
    for (int s = 0; s < c.spoiler_variants; ++s) {
      const MeshGeometry spoiler = engine::spoiler_geometry(s, c.body_width);
      EXPECT_TRUE(engine::check_mesh(spoiler).ok()) << c.name << " spoiler " << s << ": " << engine::check_mesh(spoiler).summary();
      most_spoiler = std::max(most_spoiler, triangles(spoiler));
    }
    const MeshGeometry bar = engine::light_bar_geometry(Vec3(1.2f, 0.12f, 0.28f));
    const MeshGeometry eyes = engine::sensor_eyes_geometry(c.body_width);
    EXPECT_TRUE(engine::check_mesh(bar).ok()) << engine::check_mesh(bar).summary();
    EXPECT_TRUE(engine::check_mesh(eyes).ok()) << engine::check_mesh(eyes).summary();
    const size_t total = triangles(body.paint) + triangles(body.glass) + 4 * (triangles(tyre) + most_rim) + most_spoiler +
                         triangles(bar) + triangles(eyes);
    EXPECT_LE(total, 20000u) << c.name;
  }
}

// The pickup alone has an open bed, and it is a well: its floor lies deep under the deck's top.
TEST(CarModelMeshes, ThePickupsBedIsOpen) {
  for (int n = 1; n <= kCars; ++n) {
    const engine::CarDefinition c = car(n);
    const bool pickup = c.name.find("Pickup") != std::string::npos;
    EXPECT_EQ(engine::has_open_bed(c), pickup) << c.name;
    if (!pickup) continue;
    const MeshGeometry paint = engine::loft_body(c).paint;
    const float top = c.body_height * 0.5f, rear = -c.body_length * 0.5f, cab = c.cabin_offset - c.cabin_length * 0.5f;
    // From above, the first surface met down the bed's middle (the farthest hit looking up); the
    // floor rises over the rear axle into a wheel well.
    float deepest = top;
    for (int k = 1; k < 10; ++k) {
      const float z = rear + (cab - rear) * static_cast<float>(k) / 10.0f;
      const auto floor = farthest_hit(paint, Vec3(0.0f, -1.0f, z), Vec3(0.0f, 1.0f, 0.0f));
      ASSERT_TRUE(floor.has_value());
      deepest = std::min(deepest, *floor - 1.0f);
    }
    EXPECT_LT(deepest, top - 0.3f) << "the bed is " << top - deepest << " m deep";
  }
}

// Each car's side silhouette (roof height at ten points along the car, over its length) differs
// from every other's by more than a few centimetres somewhere.
TEST(CarModelMeshes, FifteenSilhouettes) {
  std::vector<std::vector<float>> outlines;
  for (int n = 1; n <= kCars; ++n) {
    const engine::CarDefinition c = car(n);
    std::vector<float> o;
    for (int k = 0; k <= 10; ++k) {
      const float z = c.body_length * (static_cast<float>(k) / 10.0f - 0.5f);
      o.push_back((engine::roof_at(c, z) + c.body_height * 0.5f) / c.body_length);
    }
    outlines.push_back(o);
  }
  for (size_t a = 0; a < outlines.size(); ++a)
    for (size_t b = a + 1; b < outlines.size(); ++b) {
      float most = 0.0f;
      for (size_t k = 0; k < outlines[a].size(); ++k) most = std::max(most, std::abs(outlines[a][k] - outlines[b][k]));
      EXPECT_GT(most, 0.01f) << "cars " << a + 1 << " and " << b + 1 << " share a silhouette";
    }
}

// The siren lights one lens at a time: the red map lights the left lens alone, the blue map the right.
TEST(CarModelMeshes, EachSirenMapLightsItsOwnLens) {
  const MeshGeometry bar = engine::light_bar_geometry(Vec3(1.2f, 0.12f, 0.28f));
  for (const bool red : {true, false}) {
    const auto map = lens_map(red);
    ASSERT_NE(map, nullptr);
    int lit = 0;
    for (const auto& v : bar.vertices) {
      const int x = std::clamp(static_cast<int>(v.uv.x * static_cast<float>(map->width)), 0, map->width - 1);
      const int y = std::clamp(static_cast<int>(v.uv.y * static_cast<float>(map->height)), 0, map->height - 1);
      const uint8_t* p = &map->rgba[(static_cast<size_t>(y) * static_cast<size_t>(map->width) + static_cast<size_t>(x)) * 4];
      if (std::max({p[0], p[1], p[2]}) < 40) continue;
      ++lit;
      EXPECT_EQ(v.position.x < 0.0f, red) << (red ? "red" : "blue") << " lights the other side";
    }
    EXPECT_GT(lit, 20);
  }
}

}  // namespace
}  // namespace content::testing
