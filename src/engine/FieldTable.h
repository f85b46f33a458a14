// Per-class tables of the fields a scene file may set on a component: numbers, texts,
// lists (prices), colours, choices, references to objects and components, clips,
// materials, button bindings and prototypes. A class lists them once, next to its
// method table; a file naming a field that is not listed, or giving it the wrong kind
// of value, is refused when the scene loads.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/Math.h"
#include "engine/MethodTable.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

namespace engine {

struct AudioClip;
class Material;

enum class FieldType {
  Bool,
  Int,
  Float,
  Text,
  Vec2,
  Vec3,
  Color,        // "#RRGGBB" or "#RRGGBBAA"
  IntList,      // [1, 2, 3]
  FloatList,    // [0.5, 1.5]
  TextList,     // ["a", "b"]
  Choice,       // one of the entry's choice names
  Object,       // a path to a scene object
  Component,    // a path to an object carrying a component of the entry's class
  Clip,         // an audio clip by name
  Material,     // {"name": ..., "color": ..., "shading": "lit"|"unlit"|"additive"}
  Bindings,     // [{"target": path, "method": name, "arg": value}]
  Prototype,    // the name of a prototype of the scene
  Picture,      // a built-in picture by name (see PictureNames.h); empty for none
  PictureList,  // ["coin", "icon_star"]
  ObjectList,   // ["Canvas/Shop/Spoilers", "./Rims"]: paths to objects
};

// A material written in a scene file.
struct MaterialDef {
  std::string name;
  Vec4 color{1.0f};
  int shading = 0;  // index into "lit", "unlit", "additive"
};

// A button binding as written: the object whose component offers `method`, and its argument.
struct BindingDef {
  std::string target;
  std::string method;
  MethodArg arg;
};

// A reference as written: a path of object names from a root ("Canvas/_HUD/Pause"), or from the
// object carrying the component ("." itself, "./Label", "../Card").
struct ObjectPath {
  std::string path;
};

// A field's value as a file gives it.
using FieldData =
    std::variant<std::monostate, bool, int, float, std::string, Vec2, Vec3, Vec4, std::vector<int>, std::vector<float>,
                 std::vector<std::string>, ObjectPath, MaterialDef, std::vector<BindingDef>, std::vector<ObjectPath>>;

// A binding whose target and method have been found.
struct ResolvedBinding {
  Component* target = nullptr;
  std::string method;
  MethodArg arg;
};

// What a field's setter receives once references are resolved.
struct FieldInput {
  const FieldData& data;
  SceneObject* object = nullptr;          // Object fields
  Component* component = nullptr;         // Component fields
  std::shared_ptr<AudioClip> clip;        // Clip fields
  std::vector<SceneObject*> objects;      // ObjectList fields
  std::vector<ResolvedBinding> bindings;  // Bindings fields
};

struct FieldEntry {
  std::string name;
  FieldType type = FieldType::Int;
  // Choice fields: the accepted names, stored as their index.
  std::vector<std::string> choices;
  // Component fields: the class the target must be (or derive from), and a test of that.
  std::string target_class;
  std::function<bool(const Component&)> accepts;
  std::function<void(Component&, const FieldInput&)> set;
  // Column fields: the list of records the column fills ("rewards" for "rewards.unit").
  std::string list;
  // Text and text-list fields whose values the player reads: messages for the translators,
  // found by the scene-text extractor, in `message_context` (Text widgets name their own).
  bool message = false;
  std::string message_context;
  // Object fields the code reaches into by child position: each rule a path of child
  // indices ("0/1"; "*" for every child) and the class the last one must carry (":Text"),
  // checked when the scene is built, so a layout that differs is refused by file and field.
  std::vector<std::string> shape;
};

class FieldTable {
 public:
  // `base`: the table of the parent class, searched after this one (may be null).
  FieldTable(std::string class_name, std::initializer_list<FieldEntry> entries, const FieldTable* base = nullptr)
      : class_name_(std::move(class_name)), entries_(entries), base_(base) {}

  // The entry of that exact name, here or in the base table; null if none.
  const FieldEntry* find(std::string_view name) const;
  const std::string& class_name() const { return class_name_; }
  const std::vector<FieldEntry>& entries() const { return entries_; }
  const FieldTable* base() const { return base_; }

  // One row for a data member of T (or of a definition struct T derives from). The field type
  // follows the member's type: bool, int, float, std::string, Vec2, Vec3, Vec4 (a colour), lists
  // of int, float or text, Ref<SceneObject>, a list of Ref<SceneObject>, Ref<C> (a component of class C,
  // named `target_class`), a clip or a material.
  template <class T, class D, class M>
  static FieldEntry field(std::string name, M D::*member, std::string target_class = {});
  // A choice stored in an enum member: `choices[i]` names the value static_cast<E>(i).
  template <class T, class D, class E>
  static FieldEntry choice(std::string name, E D::*member, std::vector<std::string> choices);
  // A picture name (a text member) or a list of them (a list-of-texts member), checked against the pictures.
  template <class T, class D>
  static FieldEntry picture(std::string name, std::string D::*member) {
    FieldEntry e = field<T>(std::move(name), member);
    e.type = FieldType::Picture;
    return e;
  }
  template <class T, class D>
  static FieldEntry pictures(std::string name, std::vector<std::string> D::*member) {
    FieldEntry e = field<T>(std::move(name), member);
    e.type = FieldType::PictureList;
    return e;
  }
  // One member of every record of a list member: the field `list_name`.`member_name`
  // ("rewards.unit") takes a list whose i-th value goes to record i, and the list takes the
  // column's length. Every column given for one list must hold as many values (the scene
  // builder refuses it otherwise). Members of type int, float or std::string.
  template <class T, class D, class R, class M>
  static FieldEntry column(const std::string& list_name, std::vector<R> D::*list, const std::string& member_name,
                           M R::*member);
  // A text the player reads (see FieldEntry::message), handed to `set` as the file gives it.
  static FieldEntry message(std::string name, std::string context,
                            std::function<void(Component&, const std::string&)> set) {
    FieldEntry e;
    e.name = std::move(name);
    e.type = FieldType::Text;
    e.message = true;
    e.message_context = std::move(context);
    e.set = [set = std::move(set)](Component& c, const FieldInput& in) { set(c, std::get<std::string>(in.data)); };
    return e;
  }
  // Marks a text or text-list row (a field or a column) as a message in `context`.
  static FieldEntry message(FieldEntry e, std::string context) {
    e.message = true;
    e.message_context = std::move(context);
    return e;
  }
  // A row with its own setter (clamping setters, flags behind accessors).
  // The entry with child-position rules (see FieldEntry::shape): shaped(field<T>("rimPanel", ...), {"*/0/1"}).
  static FieldEntry shaped(FieldEntry entry, std::initializer_list<std::string> rules) {
    entry.shape.assign(rules);
    return entry;
  }
  static FieldEntry custom(std::string name, FieldType type, std::function<void(Component&, const FieldInput&)> set) {
    FieldEntry e;
    e.name = std::move(name);
    e.type = type;
    e.set = std::move(set);
    return e;
  }

 private:
  std::string class_name_;
  std::vector<FieldEntry> entries_;
  const FieldTable* base_;
};

// Names of FieldType values, for messages ("a number", "a colour").
std::string_view field_type_text(FieldType t);
// The shading names of MaterialDef::shading, in order.
const std::vector<std::string>& shading_names();
// A new material from its definition.
std::shared_ptr<Material> make_material(const MaterialDef& def);

namespace field_detail {
template <class X>
struct IsRef : std::false_type {};
template <class X>
struct IsRef<Ref<X>> : std::true_type {
  using Target = X;
};
template <class X>
struct IsShared : std::false_type {};
template <class X>
struct IsShared<std::shared_ptr<X>> : std::true_type {
  using Target = X;
};
}  // namespace field_detail

template <class T, class D, class M>
FieldEntry FieldTable::field(std::string name, M D::*member, std::string target_class) {
  static_assert(std::is_base_of_v<D, T> || std::is_same_v<D, T>, "the member must belong to T or a base of T");
  FieldEntry e;
  e.name = std::move(name);
  auto assign = [member](Component& c, const auto& v) { static_cast<T&>(c).*member = v; };
  if constexpr (std::is_same_v<M, bool>) {
    e.type = FieldType::Bool;
    e.set = [assign](Component& c, const FieldInput& in) { assign(c, std::get<bool>(in.data)); };
  } else if constexpr (std::is_same_v<M, int>) {
    e.type = FieldType::Int;
    e.set = [assign](Component& c, const FieldInput& in) { assign(c, std::get<int>(in.data)); };
  } else if constexpr (std::is_same_v<M, float>) {
    e.type = FieldType::Float;
    e.set = [assign](Component& c, const FieldInput& in) { assign(c, std::get<float>(in.data)); };
  } else if constexpr (std::is_same_v<M, std::string>) {
    e.type = FieldType::Text;
    e.set = [assign](Component& c, const FieldInput& in) { assign(c, std::get<std::string>(in.data)); };
  } else if constexpr (std::is_same_v<M, Vec2>) {
    e.type = FieldType::Vec2;
    e.set = [assign](Component& c, const FieldInput& in) { assign(c, std::get<Vec2>(in.data)); };
  } else if constexpr (std::is_same_v<M, Vec3>) {
    e.type = FieldType::Vec3;
    e.set = [assign](Component& c, const FieldInput& in) { assign(c, std::get<Vec3>(in.data)); };
  } else if constexpr (std::is_same_v<M, Vec4>) {
    e.type = FieldType::Color;
    e.set = [assign](Component& c, const FieldInput& in) { assign(c, std::get<Vec4>(in.data)); };
  } else if constexpr (std::is_same_v<M, std::vector<int>>) {
    e.type = FieldType::IntList;
    e.set = [assign](Component& c, const FieldInput& in) { assign(c, std::get<std::vector<int>>(in.data)); };
  } else if constexpr (std::is_same_v<M, std::vector<float>>) {
    e.type = FieldType::FloatList;
    e.set = [assign](Component& c, const FieldInput& in) { assign(c, std::get<std::vector<float>>(in.data)); };
  } else if constexpr (std::is_same_v<M, std::vector<std::string>>) {
    e.type = FieldType::TextList;
    e.set = [assign](Component& c, const FieldInput& in) { assign(c, std::get<std::vector<std::string>>(in.data)); };
  } else if constexpr (std::is_same_v<M, Ref<SceneObject>>) {
    e.type = FieldType::Object;
    e.set = [assign](Component& c, const FieldInput& in) { assign(c, in.object->ref()); };
  } else if constexpr (std::is_same_v<M, std::vector<Ref<SceneObject>>>) {
    e.type = FieldType::ObjectList;
    e.set = [member](Component& c, const FieldInput& in) {
      auto& list = static_cast<T&>(c).*member;
      list.clear();
      for (SceneObject* o : in.objects) list.push_back(o->ref());
    };
  } else if constexpr (field_detail::IsRef<M>::value) {
    using Target = typename field_detail::IsRef<M>::Target;
    e.type = FieldType::Component;
    e.target_class = std::move(target_class);
    e.accepts = [](const Component& c) { return dynamic_cast<const Target*>(&c) != nullptr; };
    // The loader has checked the target's class with `accepts`.
    e.set = [assign](Component& c, const FieldInput& in) { assign(c, in.component->template ref<Target>()); };
  } else if constexpr (std::is_same_v<M, std::shared_ptr<AudioClip>>) {
    e.type = FieldType::Clip;
    e.set = [assign](Component& c, const FieldInput& in) { assign(c, in.clip); };
  } else if constexpr (std::is_same_v<M, std::shared_ptr<Material>>) {
    e.type = FieldType::Material;
    e.set = [assign](Component& c, const FieldInput& in) { assign(c, make_material(std::get<MaterialDef>(in.data))); };
  } else {
    static_assert(sizeof(M) == 0, "no field type for this member type");
  }
  return e;
}

template <class T, class D, class R, class M>
FieldEntry FieldTable::column(const std::string& list_name, std::vector<R> D::*list, const std::string& member_name,
                              M R::*member) {
  static_assert(std::is_base_of_v<D, T> || std::is_same_v<D, T>, "the list must belong to T or a base of T");
  FieldEntry e;
  e.name = list_name + "." + member_name;
  e.list = list_name;
  if constexpr (std::is_same_v<M, int>) {
    e.type = FieldType::IntList;
  } else if constexpr (std::is_same_v<M, float>) {
    e.type = FieldType::FloatList;
  } else if constexpr (std::is_same_v<M, std::string>) {
    e.type = FieldType::TextList;
  } else {
    static_assert(sizeof(M) == 0, "a column member is an int, a float or a std::string");
  }
  e.set = [list, member](Component& c, const FieldInput& in) {
    const auto& values = std::get<std::vector<M>>(in.data);
    auto& records = static_cast<T&>(c).*list;
    records.resize(values.size());
    for (size_t i = 0; i < values.size(); ++i) records[i].*member = values[i];
  };
  return e;
}

template <class T, class D, class E>
FieldEntry FieldTable::choice(std::string name, E D::*member, std::vector<std::string> choices) {
  static_assert(std::is_enum_v<E>);
  FieldEntry e;
  e.name = std::move(name);
  e.type = FieldType::Choice;
  e.choices = std::move(choices);
  e.set = [member](Component& c, const FieldInput& in) {
    static_cast<T&>(c).*member = static_cast<E>(std::get<int>(in.data));
  };
  return e;
}

}  // namespace engine
