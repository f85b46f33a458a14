/*
 * Builds level pieces from plain data: an object with its placement, an optional mesh, a collider
 * of the same dimensions and, when not static, a rigid body. build_level_element creates the
 * object first and validates second, so a faulty element still yields an object, though an empty
 * one. Meshes and materials come from process-wide caches keyed by shape and by colour. Ramps and
 * bumps put their geometry on a child, which leaves the parent's placement exactly as given.
 */
#include "physics/LevelElement.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/graphics/MeshRenderer.h"
#include "physics/Collider.h"
#include "physics/RigidBody.h"

namespace engine {
namespace {

// Shared by the drawn cone and its hull so that both have the same number of corners.
constexpr int kConeSegments = 16;
constexpr float kPlaneThickness = 1.0f;
constexpr float kRampThickness = 0.2f;

std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Nullopt means the value is fine, which lets validate return the first fault it meets.
std::optional<std::string> positive(const char* field, float v) {
  if (std::isfinite(v) && v > 0.0f) return std::nullopt;
  return std::string("LevelElement.") + field + " must be > 0, got " + number(v);
}

// Elements of equal shape share one mesh and elements of equal colour one material, so
// a lot of cones draws as one batch; the caches hold them only while something uses them.
std::shared_ptr<const Mesh> shared_mesh(MeshShape shape, Vec3 size, int detail, float param) {
  // Weak pointers let a mesh go when its last user does; the empty slot remains and is refilled on
  // the next request.
  static std::map<uint64_t, std::weak_ptr<const Mesh>> cache;
  // Built only to obtain the key, so even a cache hit constructs a temporary mesh.
  Mesh probe(shape, size, detail, param);
  auto& slot = cache[probe.key()];
  if (auto m = slot.lock()) return m;
  auto m = std::make_shared<const Mesh>(shape, size, detail, param);
  slot = m;
  return m;
}

// The material is shared, so changing it through one element recolours all others of that colour.
std::shared_ptr<Material> shared_material(Vec4 colour) {
  static std::map<std::tuple<float, float, float, float>, std::weak_ptr<Material>> cache;
  // Matches exact float values. NaN would break the map's ordering, but validate has already
  // limited colours to 0..1.
  auto& slot = cache[std::make_tuple(colour.x, colour.y, colour.z, colour.w)];
  if (auto m = slot.lock()) return m;
  auto m = std::make_shared<Material>();
  m->name = "LevelElementMaterial";
  m->color = colour;
  slot = m;
  return m;
}

void add_mesh(SceneObject& o, const LevelElement& e, MeshShape shape, Vec3 size, int detail = 16, float param = 0.0f) {
  // Only the drawing is skipped; the collider is added separately.
  if (!e.visible) return;
  auto& r = o.add_component<MeshRenderer>();
  r.mesh = shared_mesh(shape, size, detail, param);
  r.set_shared_material(shared_material(e.colour));
}

template <class C>
C& add_collider(SceneObject& o, const LevelElement& e) {
  // Filling in fields after the component is added works because the shape is read at the next
  // physics step.
  auto& c = o.add_component<C>();
  c.is_trigger = e.trigger;
  c.friction = e.friction;
  return c;
}

// The drawn cone's corners: a ring at the base and one (or the tip) at the top.
std::vector<Vec3> cone_points(Vec3 size, float top_share) {
  std::vector<Vec3> pts;
  // A width of 1 and a share of 0.12 give a base radius of 0.5 and a top radius of 0.06. Heights
  // run from -h to h, centred on the object.
  const float rb = size.x * 0.5f, rt = rb * top_share, h = size.y * 0.5f;
  for (int i = 0; i < kConeSegments; ++i) {
    const float a = 6.28318530718f * static_cast<float>(i) / kConeSegments;
    pts.emplace_back(rb * std::sin(a), -h, rb * std::cos(a));
  }
  // A top ring this small would be 16 nearly identical points, so one tip replaces it: 17 points
  // instead of 32.
  if (rt <= 1e-4f) {
    pts.emplace_back(0.0f, h, 0.0f);
  } else {
    for (int i = 0; i < kConeSegments; ++i) {
      const float a = 6.28318530718f * static_cast<float>(i) / kConeSegments;
      pts.emplace_back(rt * std::sin(a), h, rt * std::cos(a));
    }
  }
  return pts;
}

}  // namespace

std::optional<LevelElementKind> level_element_kind_from_name(std::string_view name) {
  if (name == "box") return LevelElementKind::Box;
  if (name == "cone") return LevelElementKind::Cone;
  if (name == "cylinder") return LevelElementKind::Cylinder;
  if (name == "plane") return LevelElementKind::Plane;
  if (name == "ramp") return LevelElementKind::Ramp;
  if (name == "bump") return LevelElementKind::Bump;
  return std::nullopt;
}

std::optional<std::string> validate(const LevelElement& e) {
  if (e.name.empty()) return "LevelElement.name must not be empty";
  if (!finite(e.position)) return "LevelElement.position must be finite";
  if (!finite(e.rotation)) return "LevelElement.rotation must be finite";
  if (auto f = positive("size.x", e.size.x)) return f;
  // A size component that a kind does not use is not checked: y for planes, z for cones and
  // cylinders.
  if (e.kind != LevelElementKind::Plane)
    if (auto f = positive("size.y", e.size.y)) return f;
  if (e.kind == LevelElementKind::Box || e.kind == LevelElementKind::Plane || e.kind == LevelElementKind::Ramp ||
      e.kind == LevelElementKind::Bump)
    if (auto f = positive("size.z", e.size.z)) return f;
  for (int i = 0; i < 4; ++i)
    if (!std::isfinite(e.colour[i]) || e.colour[i] < 0.0f || e.colour[i] > 1.0f)
      return "LevelElement.colour must be within 0..1, got " + number(e.colour[i]);
  if (!e.is_static)
    if (auto f = positive("mass", e.mass)) return f;
  if (!std::isfinite(e.friction) || e.friction < 0.0f)
    return "LevelElement.friction must be >= 0, got " + number(e.friction);
  if (e.kind == LevelElementKind::Cone && (!std::isfinite(e.cone_top) || e.cone_top < 0.0f || e.cone_top >= 1.0f))
    return "LevelElement.cone_top must be within 0..1 (below 1), got " + number(e.cone_top);
  // The bump is a cylinder of diameter size.z, and half of that is where it is widest. With a
  // depth of 2 the height may reach 1; beyond that the sides would curve back under.
  if (e.kind == LevelElementKind::Bump && e.size.y > e.size.z * 0.5f)
    return "LevelElement.size.y of a bump must be at most half its depth size.z (" + number(e.size.z * 0.5f) +
           "), got " + number(e.size.y);
  return std::nullopt;
}

SceneObject& build_level_element(Engine& engine, const LevelElement& e, SceneObject* parent) {
  // The fallback name is needed because the object is made before validate rejects an empty name.
  SceneObject& o = engine.create_object(e.name.empty() ? "Element" : e.name, parent);
  // Returns before tag, placement and components are set, so the caller gets a valid but bare
  // object.
  if (auto fault = validate(e)) {
    log("level element \"" + e.name + "\" not built: " + *fault);
    return o;
  }
  o.set_tag(e.tag);
  o.transform().set_local_position(e.position);
  o.transform().set_local_rotation(euler_degrees(e.rotation));
  // Sits on the parent object, so a collider on the "Shape" child still belongs to this body.
  if (!e.is_static) o.add_component<RigidBody>().mass = e.mass;
  const Vec3 s = e.size;
  switch (e.kind) {
    case LevelElementKind::Box:
      add_mesh(o, e, MeshShape::Box, s);
      add_collider<BoxCollider>(o, e).size = s;
      break;
    case LevelElementKind::Cone: {
      // The depth is replaced by the width, making the section circular whatever size.z says.
      const Vec3 round{s.x, s.y, s.x};
      add_mesh(o, e, MeshShape::Cone, round, kConeSegments, e.cone_top);
      add_collider<ConvexHullCollider>(o, e).points = cone_points(round, e.cone_top);
      break;
    }
    case LevelElementKind::Cylinder: {
      const Vec3 round{s.x, s.y, s.x};
      add_mesh(o, e, MeshShape::Cylinder, round);
      add_collider<CylinderCollider>(o, e).size = round;
      break;
    }
    case LevelElementKind::Plane: {
      add_mesh(o, e, MeshShape::Plane, Vec3(s.x, 0.0f, s.z));
      // A slab under the surface, so fast bodies cannot tunnel through a zero-thickness plane.
      auto& c = add_collider<BoxCollider>(o, e);
      c.size = Vec3(s.x, kPlaneThickness, s.z);
      // Lowers the slab by half its thickness so it fills y from -1 to 0, with its top flush with
      // the drawn plane.
      c.center = Vec3(0.0f, -kPlaneThickness * 0.5f, 0.0f);
      break;
    }
    case LevelElementKind::Ramp: {
      // A tilted slab whose top face rises from the front bottom edge to the back top edge.
      const float run = s.z, rise = s.y;
      // For a run of 4 and a rise of 3 the slope is about 36.9 degrees and the length 5.
      const float slope = std::atan2(rise, run);
      const float length = std::sqrt(run * run + rise * rise);
      // A low ramp gets a slab no thicker than its rise.
      const float t = std::min(kRampThickness, rise);
      const Vec3 normal{0.0f, std::cos(slope), -std::sin(slope)};
      SceneObject& slab = engine.create_object("Shape", &o);
      // Shifting half the thickness against the normal puts the centre of the top face on the
      // object's origin. In the 4 by 3 example that face runs from y -1.5, z -2 to y 1.5, z 2.
      slab.transform().set_local_position(-normal * (t * 0.5f));
      slab.transform().set_local_rotation(glm::angleAxis(-slope, kWorldRight));
      add_mesh(slab, e, MeshShape::Box, Vec3(s.x, t, length));
      add_collider<BoxCollider>(slab, e).size = Vec3(s.x, t, length);
      break;
    }
    case LevelElementKind::Bump: {
      // A cylinder lying across, sunk so that only `size.y` of it shows.
      const float d = s.z;
      SceneObject& hump = engine.create_object("Shape", &o);
      // With height 0.2 and depth 1 the axis lies at 0.1 - 0.5 = -0.4, so the top reaches 0.1,
      // half the height above the origin.
      hump.transform().set_local_position(Vec3(0.0f, s.y * 0.5f - d * 0.5f, 0.0f));
      // The quarter turn lays the cylinder's y axis across the level, which is why size.x is
      // passed as its height below.
      hump.transform().set_local_rotation(glm::angleAxis(glm::radians(90.0f), kWorldForward));
      add_mesh(hump, e, MeshShape::Cylinder, Vec3(d, s.x, d));
      add_collider<CylinderCollider>(hump, e).size = Vec3(d, s.x, d);
      break;
    }
  }
  return o;
}

}  // namespace engine
