// Level elements: the boxes, cones, cylinders, ground planes, ramps and bumps levels
// are built from, described by data (content files fill these from JSON) and built
// into a scene object with a mesh and a collider that matches the drawn shape.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace engine {

class Engine;
class SceneObject;

enum class LevelElementKind { Box, Cone, Cylinder, Plane, Ramp, Bump };

struct LevelElement {
  LevelElementKind kind = LevelElementKind::Box;
  std::string name = "Element";
  std::string tag = "Untagged";
  // Centre of the shape's bounds in the parent's space, metres (a plane: the centre of its surface).
  Vec3 position{0.0f};
  // Euler degrees as engine::euler_degrees takes them (x pitch, y yaw, z roll).
  Vec3 rotation{0.0f};
  // Full extents, metres. Box: x, y, z. Cone and cylinder: x diameter, y height. Plane: x, z.
  // Ramp: x width, y rise, z run (rising towards +z). Bump: x length across, y height, z depth.
  Vec3 size{1.0f};
  Vec4 colour{0.75f, 0.75f, 0.75f, 1.0f};  // RGBA 0..1
  bool trigger = false;  // senses overlaps only; never collides
  bool visible = true;   // false: no mesh (invisible triggers and walls)
  bool is_static = true;  // false: a rigid body of `mass`
  float mass = 20.0f;    // kg, > 0, for elements that are not static
  float friction = 0.8f;  // >= 0
  float cone_top = 0.12f;  // cone: top radius as a share of the base radius, 0..1 (0: pointed)
};

// The kind named "box", "cone", "cylinder", "plane", "ramp" or "bump"; nullopt otherwise.
std::optional<LevelElementKind> level_element_kind_from_name(std::string_view name);

// Nullopt when the element can be built; otherwise the fault, naming the field
// ("LevelElement.size.x must be > 0, got 0").
std::optional<std::string> validate(const LevelElement& element);

// Builds the element under `parent` (null: a root of the active scene): its object carries
// the name, tag and placement, a MeshRenderer and a matching collider (ramps and bumps on a
// child "Shape"). An invalid element is logged and built as an empty object.
SceneObject& build_level_element(Engine& engine, const LevelElement& element, SceneObject* parent = nullptr);

}  // namespace engine
