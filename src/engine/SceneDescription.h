// A scene as a file describes it, before anything is built: a tree of object
// descriptions (name, tag, active flag, transform or UI rectangle, components with
// their field values, code-built parts) and the named prototypes that pooled lists
// instantiate. Every element remembers its path in the file ("objects[3].components[0]")
// so that a refusal names what to fix. SceneBuilder checks and builds it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/FieldTable.h"
#include "engine/Math.h"

namespace engine {

struct FieldSetting {
  std::string name;
  FieldData value;
  std::string path;  // where the file gives it
};

struct ComponentDescription {
  std::string class_name;
  bool enabled = true;
  std::vector<FieldSetting> fields;
  std::string path;
  // The setting of that field, or null.
  FieldSetting* find(const std::string& field) {
    for (auto& f : fields)
      if (f.name == field) return &f;
    return nullptr;
  }
};

// A UI rectangle (see UiRect.h for the meaning of each member).
struct RectDescription {
  Vec2 anchor_min{0.5f};
  Vec2 anchor_max{0.5f};
  Vec2 pivot{0.5f};
  Vec2 position{0.0f};
  Vec2 size{100.0f};
};

struct TransformDescription {
  Vec3 position{0.0f};
  Vec3 rotation_degrees{0.0f};  // Euler angles
  Vec3 scale{1.0f};
};

struct ObjectDescription {
  std::string name;
  std::string tag = "Untagged";
  bool active = true;
  std::optional<RectDescription> rect;
  std::optional<TransformDescription> transform;
  std::vector<ComponentDescription> components;
  // Names of code-built parts (ComponentClasses::add_part) built under the object after its components.
  std::vector<std::string> parts;
  std::vector<ObjectDescription> children;
  std::string path;
  // Set on the items a pooled list made from its prototype.
  bool list_item = false;

  // The first component description of that class, or null.
  ComponentDescription* find_component(const std::string& class_name) {
    for (auto& c : components)
      if (c.class_name == class_name) return &c;
    return nullptr;
  }
};

struct SceneDescription {
  std::vector<ObjectDescription> roots;
  // Prototypes by name, for pooled lists (instances written in the file are expanded by the reader).
  std::map<std::string, ObjectDescription, std::less<>> prototypes;
};

}  // namespace engine
