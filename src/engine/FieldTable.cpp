/*
 * Looks up the settable fields of a component class and supplies the texts and materials that go
 * with them. A table holds only its own class's entries and links to its parent's, so a lookup
 * walks that chain. The shading names and the material maker share one convention: a shading is
 * stored as its index in the name list.
 */
#include "engine/FieldTable.h"

#include "engine/graphics/Material.h"

namespace engine {

// The nearest table wins: an entry here hides one of the same name in a base table. The pointer
// points into the table's own vector, so it is valid only while that table lives.
const FieldEntry* FieldTable::find(std::string_view name) const {
  for (const FieldTable* t = this; t; t = t->base_)
    for (const auto& e : t->entries_)
      if (e.name == name) return &e;
  return nullptr;
}

std::string_view field_type_text(FieldType t) {
  switch (t) {
    case FieldType::Bool:
      return "true or false";
    case FieldType::Int:
      return "a whole number";
    case FieldType::Float:
      return "a number";
    case FieldType::Text:
      return "a text";
    case FieldType::Vec2:
      return "[x, y]";
    case FieldType::Vec3:
      return "[x, y, z]";
    case FieldType::Color:
      return "a colour \"#RRGGBB\"";
    case FieldType::IntList:
      return "a list of whole numbers";
    case FieldType::FloatList:
      return "a list of numbers";
    case FieldType::TextList:
      return "a list of texts";
    case FieldType::Choice:
      return "one of its choice names";
    case FieldType::Object:
      return "a path to an object";
    case FieldType::Component:
      return "a path to an object with the component";
    case FieldType::Clip:
      return "a clip name";
    case FieldType::Material:
      return "a material {\"color\": ..., \"shading\": ...}";
    case FieldType::Bindings:
      return "a list of {\"target\", \"method\", \"arg\"}";
    case FieldType::Prototype:
      return "a prototype name";
    case FieldType::Picture:
      return "a picture name";
    case FieldType::PictureList:
      return "a list of picture names";
    case FieldType::ObjectList:
      return "a list of paths to objects";
  }
  // Reached only by a value outside the listed enumerators.
  return "a value";
}

// Order matters, since MaterialDef::shading is an index into this list: "additive" is 2.
const std::vector<std::string>& shading_names() {
  static const std::vector<std::string> names{"lit", "unlit", "additive"};
  return names;
}

std::shared_ptr<Material> make_material(const MaterialDef& def) {
  auto m = std::make_shared<Material>();
  m->name = def.name;
  m->color = def.color;
  // A plain cast, so Shading's enumerators must keep the order of shading_names().
  m->shading = static_cast<Shading>(def.shading);
  return m;
}

}  // namespace engine
