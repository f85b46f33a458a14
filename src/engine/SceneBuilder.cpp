/*
 * Turns a scene description into live objects in two phases that must run in order on the same
 * description. The check phase rewrites the description as it goes, adding list items and
 * converting binding arguments, and stops at the first problem. The build phase then dereferences
 * its lookups without testing them, because the check has already proved they succeed. Both phases
 * walk the tree with a chain of ancestors and resolve paths through the same function, so a
 * reference means the same object in each. Description nodes are identified by address, so the
 * description must not be changed or moved while it is being built.
 */
#include "engine/SceneBuilder.h"

#include <functional>

#include <algorithm>
#include <map>
#include <type_traits>
#include <variant>

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/graphics/PaintedPictures.h"
#include "engine/graphics/PictureNames.h"
#include "engine/ui/PooledList.h"
#include "engine/ui/UiRect.h"

namespace engine {
namespace {

constexpr const char* kPooledList = "PooledList";
// Deeper nesting of pooled lists than this is taken for a mistake, not a layout.
constexpr size_t kMaxListDepth = 8;

// Keeps empty segments: "a/" gives "a" and "", because the loop still runs once when start equals
// the size. The result therefore has at least one element, even for an empty path, and callers may
// use front().
std::vector<std::string> split_path(const std::string& path) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    out.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return out;
}

// Whether `data` holds the alternative that a field of type `t` takes.
bool holds(FieldType t, const FieldData& data) {
  // The alternative must match exactly, so an int is refused for a Float field. check_field calls
  // std::get on the value after this test, which would throw on any other alternative.
  switch (t) {
    case FieldType::Bool:
      return std::holds_alternative<bool>(data);
    case FieldType::Int:
    case FieldType::Choice:
      return std::holds_alternative<int>(data);
    case FieldType::Float:
      return std::holds_alternative<float>(data);
    case FieldType::Text:
    case FieldType::Clip:
    case FieldType::Prototype:
    case FieldType::Picture:
      return std::holds_alternative<std::string>(data);
    case FieldType::Vec2:
      return std::holds_alternative<Vec2>(data);
    case FieldType::Vec3:
      return std::holds_alternative<Vec3>(data);
    case FieldType::Color:
      return std::holds_alternative<Vec4>(data);
    case FieldType::IntList:
      return std::holds_alternative<std::vector<int>>(data);
    case FieldType::FloatList:
      return std::holds_alternative<std::vector<float>>(data);
    case FieldType::TextList:
    case FieldType::PictureList:
      return std::holds_alternative<std::vector<std::string>>(data);
    case FieldType::ObjectList:
      return std::holds_alternative<std::vector<ObjectPath>>(data);
    case FieldType::Object:
    case FieldType::Component:
      return std::holds_alternative<ObjectPath>(data);
    case FieldType::Material:
      return std::holds_alternative<MaterialDef>(data);
    case FieldType::Bindings:
      return std::holds_alternative<std::vector<BindingDef>>(data);
  }
  return false;
}

// Null means either that the field is absent or that its value holds another alternative than V.
// The first field with the name decides. The pointer refers into `c`.
template <class V>
const V* setting(const ComponentDescription& c, const char* name) {
  for (const auto& f : c.fields)
    if (f.name == name) return std::get_if<V>(&f.value);
  return nullptr;
}

// The number of values of a list field; 0 for any other value.
size_t list_size(const FieldData& data) {
  return std::visit(
      [](const auto& v) -> size_t {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::vector<int>> || std::is_same_v<V, std::vector<float>> ||
                      std::is_same_v<V, std::vector<std::string>>)
          return v.size();
        return 0;
      },
      data);
}

// `index` is the variant index of a binding argument, so the order of the texts must follow the
// order of its alternatives; 3 and above read as a text.
const char* arg_kind(size_t index) {
  static const char* const kinds[] = {"no argument", "a whole number", "a number", "a text"};
  return kinds[std::min<size_t>(index, 3)];
}

}  // namespace

// Keeps only the first problem reported since check() cleared the error. It returns false so that
// callers can report and leave in one statement.
bool SceneBuilder::fail(const std::string& path, const std::string& problem) {
  if (error_.empty()) error_ = "field '" + path + "': " + problem;
  return false;
}

// Walks the path over a copy of the ancestor chain, which is what lets ".." climb without parent
// pointers. Seen from the chain Menu, Panel, Button, the path "../Icon" drops Button and then
// looks for Icon among the children of Panel. Among siblings sharing a name the first one is
// taken, with no return to try the others. The result points into `scene`.
const ObjectDescription* SceneBuilder::resolve(const SceneDescription& scene, const Chain& from,
                                               const std::string& path) {
  if (path.empty()) return nullptr;
  auto parts = split_path(path);
  const bool relative = parts.front() == "." || parts.front() == "..";
  Chain at;
  size_t i = 0;
  if (relative) {
    // `i` stays at 0 here, so the loop below also handles the leading "." or "..". An absolute
    // path has used up its first segment as a root name and starts at 1.
    at = from;
  } else {
    auto it = std::find_if(scene.roots.begin(), scene.roots.end(), [&](const auto& r) { return r.name == parts[0]; });
    if (it == scene.roots.end()) return nullptr;
    at.push_back(&*it);
    i = 1;
  }
  for (; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    if (p == ".") continue;
    if (p == "..") {
      if (at.empty()) return nullptr;
      at.pop_back();
      continue;
    }
    // The chain is empty once ".." has left a root, so a relative path cannot cross from one root
    // to another; that takes an absolute path.
    if (at.empty()) return nullptr;
    const auto& kids = at.back()->children;
    auto it = std::find_if(kids.begin(), kids.end(), [&](const auto& c) { return c.name == p; });
    if (it == kids.end()) return nullptr;
    at.push_back(&*it);
  }
  return at.empty() ? nullptr : at.back();
}

// Appends the items of the object's pooled lists to its children, then descends into the children
// that were already there. `stack` holds the names of the prototypes being instantiated around
// `o`. Expanding the same description a second time would append the items again.
bool SceneBuilder::expand(const SceneDescription& scene, ObjectDescription& o, std::vector<std::string>& stack) {
  for (auto& c : o.components) {
    if (c.class_name != kPooledList) continue;
    // This runs before any field is checked, so a prototype value of the wrong type also arrives
    // here as null and is reported as missing.
    const auto* proto_name = setting<std::string>(c, "prototype");
    const int* count = setting<int>(c, "count");
    if (!proto_name) return fail(c.path + ".prototype", "missing");
    auto proto = scene.prototypes.find(*proto_name);
    if (proto == scene.prototypes.end()) return fail(c.path + ".prototype", "no prototype '" + *proto_name + "'");
    // Catches a prototype that reaches itself directly or through others; since copies are
    // expanded recursively, that would never end. It is tested before the count, so even a list of
    // zero items is refused.
    if (std::find(stack.begin(), stack.end(), *proto_name) != stack.end() || stack.size() >= kMaxListDepth)
      return fail(c.path + ".prototype", "prototype '" + *proto_name + "' contains itself");
    const int n = count ? *count : 0;
    if (n < 0 || n > 10000) return fail(c.path + ".count", std::to_string(n) + " is outside 0..10000");
    const Vec2* step = setting<Vec2>(c, "step");
    const int* columns = setting<int>(c, "columns");
    const Vec2 s = step ? *step : PooledListDef{}.step;
    // At least 1, because the item index is divided by it below.
    const int cols = std::max(1, columns ? *columns : 1);
    stack.push_back(*proto_name);
    for (int i = 0; i < n; ++i) {
      // A copy, so the prototype keeps its unexpanded form for the next item and for other lists.
      ObjectDescription item = proto->second;
      item.name += std::to_string(i);
      item.list_item = true;
      if (!item.rect) item.rect = RectDescription{};
      // Fills row by row, relative to the prototype's own position: with 3 columns, item 4 lands
      // in column 1 of row 1 and moves by one step both ways. The default rectangle above gives
      // the offset a place when the prototype has none.
      item.rect->position += Vec2(s.x * static_cast<float>(i % cols), s.y * static_cast<float>(i / cols));
      if (!expand(scene, item, stack)) return false;
      o.children.push_back(std::move(item));
    }
    stack.pop_back();
  }
  // List items were expanded above, while their prototype's name was on the stack. Going through
  // them again would duplicate the items of nested lists.
  for (auto& ch : o.children)
    if (!ch.list_item && !expand(scene, ch, stack)) return false;
  return true;
}

bool SceneBuilder::check(SceneDescription& scene) {
  error_.clear();
  std::vector<std::string> stack;
  for (auto& r : scene.roots)
    if (!expand(scene, r, stack)) return false;
  // Starts only after all roots are expanded: the chain stores addresses of descriptions, and
  // growing a children vector would invalidate them.
  Chain chain;
  for (auto& r : scene.roots)
    if (!check_object(scene, r, chain)) return false;
  return true;
}

// The object joins the chain before its fields are checked, since "." must resolve to the object
// itself. After a failure the chain is not unwound, as check() gives up at once.
bool SceneBuilder::check_object(SceneDescription& scene, ObjectDescription& o, Chain& chain) {
  chain.push_back(&o);
  for (auto& c : o.components) {
    const ComponentClass* cls = classes_.find(c.class_name);
    if (!cls) return fail(c.path + ".type", "no component class '" + c.class_name + "'");
    for (auto& f : c.fields)
      if (!check_field(scene, *cls, f, chain)) return false;
    if (!check_columns(*cls, c)) return false;
  }
  for (size_t i = 0; i < o.parts.size(); ++i)
    if (!classes_.find_part(o.parts[i]))
      return fail(o.path + ".parts[" + std::to_string(i) + "]", "no part '" + o.parts[i] + "'");
  for (auto& ch : o.children)
    if (!check_object(scene, ch, chain)) return false;
  chain.pop_back();
  return true;
}

// Empty when `o` has the children `rule` asks for ("*/0/0:Text"), else what is missing.
std::string SceneBuilder::shape_fault(const ObjectDescription& o, std::string_view rule) {
  const size_t colon = rule.find(':');
  const std::string_view steps = rule.substr(0, colon);
  const std::string cls = colon == std::string_view::npos ? std::string() : std::string(rule.substr(colon + 1));
  std::vector<std::string_view> parts;
  for (size_t start = 0; start <= steps.size();) {
    size_t slash = steps.find('/', start);
    if (slash == std::string_view::npos) slash = steps.size();
    if (slash > start) parts.push_back(steps.substr(start, slash - start));
    start = slash + 1;
  }
  std::string fault;
  std::function<void(const ObjectDescription&, size_t, std::string)> walk = [&](const ObjectDescription& at, size_t i,
                                                                                std::string where) {
    if (!fault.empty()) return;
    if (i == parts.size()) {
      if (cls.empty()) return;
      // Compares the class name exactly; a component of a derived class does not satisfy the rule.
      for (const auto& c : at.components)
        if (c.class_name == cls) return;
      fault = "has no " + cls + " on child " + where;
      return;
    }
    const std::string_view p = parts[i];
    if (p == "*") {
      // "*" requires at least one child. Without this test the loop would not run and the rule
      // would pass with nothing checked.
      if (at.children.empty()) fault = "has no children at " + (where.empty() ? std::string("its top") : where);
      for (size_t k = 0; k < at.children.size(); ++k)
        walk(at.children[k], i + 1, where + (where.empty() ? "" : "/") + std::to_string(k));
      return;
    }
    // A step other than "*" has to be a number, as stoul throws on anything else. The rules come
    // from the class's field table, not from the scene description.
    const size_t k = static_cast<size_t>(std::stoul(std::string(p)));
    const std::string next = where + (where.empty() ? "" : "/") + std::string(p);
    if (k >= at.children.size()) {
      fault = "has no child " + next;
      return;
    }
    walk(at.children[k], i + 1, next);
  };
  walk(o, 0, "");
  return fault;
}

// Fields whose entries name the same list are parallel columns and need equal lengths. The first
// one set fixes the length: after a column of 3 values, one of 2 is refused. Columns the
// description leaves out are not compared.
bool SceneBuilder::check_columns(const ComponentClass& cls, const ComponentDescription& c) {
  const FieldTable* table = cls.sample->fields();
  std::map<std::string, const FieldSetting*> first_column;
  for (const auto& f : c.fields) {
    const FieldEntry* entry = table ? table->find(f.name) : nullptr;
    if (!entry || entry->list.empty()) continue;
    auto [first, fresh] = first_column.emplace(entry->list, &f);
    const size_t n = list_size(f.value), want = list_size(first->second->value);
    if (!fresh && n != want)
      return fail(f.path, "'" + first->second->name + "' has " + std::to_string(want) + " values and this " +
                              std::to_string(n) + "; every column of '" + entry->list + "' needs one per entry");
  }
  return true;
}

// Checks that the field exists, then the alternative it holds, then the value itself; the later
// steps rely on the earlier ones. `f` is not const because binding arguments may be converted in
// place.
bool SceneBuilder::check_field(SceneDescription& scene, const ComponentClass& cls, FieldSetting& f,
                               const Chain& chain) {
  const FieldTable* table = cls.sample->fields();
  const FieldEntry* entry = table ? table->find(f.name) : nullptr;
  if (!entry) return fail(f.path, cls.name + " has no field '" + f.name + "'");
  if (!holds(entry->type, f.value)) return fail(f.path, "expected " + std::string(field_type_text(entry->type)));
  switch (entry->type) {
    case FieldType::Choice: {
      const int i = std::get<int>(f.value);
      if (i < 0 || i >= static_cast<int>(entry->choices.size())) return fail(f.path, "not one of its choices");
      return true;
    }
    case FieldType::Object:
    case FieldType::Component: {
      const auto& path = std::get<ObjectPath>(f.value).path;
      // An empty path resolves to null, so an object or component field that is set must name an
      // object.
      const ObjectDescription* target = resolve(scene, chain, path);
      if (!target) return fail(f.path, "no object '" + path + "'");
      for (const std::string& rule : entry->shape)
        if (std::string missing = shape_fault(*target, rule); !missing.empty())
          return fail(f.path, "'" + path + "' " + missing + " (the code reaches it by position)");
      if (entry->type == FieldType::Object) return true;
      // No component exists yet, so the class's sample instance stands for the one build() will
      // create.
      for (const auto& tc : target->components)
        if (const auto* tcls = classes_.find(tc.class_name); tcls && entry->accepts(*tcls->sample)) return true;
      return fail(f.path, "object '" + path + "' has no " + entry->target_class);
    }
    case FieldType::Clip: {
      const auto& name = std::get<std::string>(f.value);
      if (!clips_ || !clips_->get(name)) return fail(f.path, "no clip '" + name + "'");
      return true;
    }
    case FieldType::Picture: {
      const auto& name = std::get<std::string>(f.value);
      // An empty name is accepted for a single picture; the list case below makes no such
      // exception.
      if (!name.empty() && !is_builtin_picture(name) && !is_painted_picture(name)) return fail(f.path, "no picture '" + name + "'");
      return true;
    }
    case FieldType::PictureList: {
      const auto& names = std::get<std::vector<std::string>>(f.value);
      for (size_t i = 0; i < names.size(); ++i)
        if (!is_builtin_picture(names[i]) && !is_painted_picture(names[i]))
          return fail(f.path + "[" + std::to_string(i) + "]", "no picture '" + names[i] + "'");
      return true;
    }
    case FieldType::ObjectList: {
      const auto& paths = std::get<std::vector<ObjectPath>>(f.value);
      for (size_t i = 0; i < paths.size(); ++i)
        if (!resolve(scene, chain, paths[i].path))
          return fail(f.path + "[" + std::to_string(i) + "]", "no object '" + paths[i].path + "'");
      return true;
    }
    case FieldType::Prototype: {
      const auto& name = std::get<std::string>(f.value);
      if (!scene.prototypes.count(name)) return fail(f.path, "no prototype '" + name + "'");
      return true;
    }
    case FieldType::Bindings: {
      auto& bindings = std::get<std::vector<BindingDef>>(f.value);
      for (size_t i = 0; i < bindings.size(); ++i) {
        auto& b = bindings[i];
        const std::string at = f.path + "[" + std::to_string(i) + "]";
        const ObjectDescription* target = resolve(scene, chain, b.target);
        if (!target) return fail(at + ".target", "no object '" + b.target + "'");
        const MethodEntry* method = nullptr;
        // `method` is null after the loop unless a component offered it, because a failed find
        // assigns null again.
        for (const auto& tc : target->components) {
          const auto* tcls = classes_.find(tc.class_name);
          const MethodTable* methods = tcls ? tcls->sample->methods() : nullptr;
          if (methods && (method = methods->find(b.method))) break;
        }
        if (!method) return fail(at + ".method", "no method '" + b.method + "' on object '" + b.target + "'");
        // A whole number written for a method that takes a number is that number.
        if (method->arg_index == 2 && b.arg.index() == 1) b.arg = static_cast<float>(std::get<int>(b.arg));
        // Past that one conversion the kinds must agree: a number with a fraction is not cut down
        // for a method that takes a whole number.
        if (b.arg.index() != method->arg_index)
          return fail(at + ".arg", b.method + " takes " + arg_kind(method->arg_index));
      }
      return true;
    }
    default:
      return true;
  }
}

// Works in passes over the whole tree: objects and components first, then field values, then
// flags. A field may refer to an object that comes later in the description, so no field can be
// set until all objects exist.
std::vector<SceneObject*> SceneBuilder::build(Engine& engine, const SceneDescription& scene, SceneObject* parent) {
  std::map<const ObjectDescription*, SceneObject*> built;
  std::vector<SceneObject*> roots;

  // Objects, rectangles, transforms, components with their defaults, code-built parts.
  std::function<void(const ObjectDescription&, SceneObject*)> create = [&](const ObjectDescription& d, SceneObject* p) {
    auto& o = engine.create_object(d.name, p);
    built[&d] = &o;
    if (d.tag != "Untagged") o.set_tag(d.tag);
    if (d.transform) {
      o.transform().set_local_position(d.transform->position);
      o.transform().set_local_rotation(euler_degrees(d.transform->rotation_degrees));
      o.transform().set_local_scale(d.transform->scale);
    }
    if (d.rect) {
      // Added before the described components, which shifts their positions by one; component_of
      // depends on it.
      auto& r = o.add_component<UiRect>();
      r.anchor_min = d.rect->anchor_min;
      r.anchor_max = d.rect->anchor_max;
      r.pivot = d.rect->pivot;
      r.anchored_position = d.rect->position;
      r.size = d.rect->size;
    }
    for (const auto& c : d.components) classes_.find(c.class_name)->add(o);
    for (const auto& ch : d.children) create(ch, &o);
    // Parts run after the described components and the children are in place, so components a part
    // adds to this object land behind the described ones and leave their positions intact.
    for (const auto& part : d.parts) (*classes_.find_part(part))(engine, o);
    // Only objects without a parent are collected, so building under `parent` returns an empty
    // vector.
    if (!p) roots.push_back(&o);
  };
  for (const auto& r : scene.roots) create(r, parent);

  // The component built for description `index` of object `d` (parts and rectangles come first or last).
  auto component_of = [&](const ObjectDescription& d, size_t index) -> Component* {
    SceneObject& o = *built[&d];
    // With a rectangle, description 0 is component 1; without one, it is component 0.
    const size_t offset = d.rect ? 1 : 0;
    return o.components()[index + offset].get();
  };

  // Field values, references resolved against the built objects.
  Chain chain;
  // Rebuilds the same chain as check_object, so relative paths lead to the objects that were
  // checked.
  std::function<void(const ObjectDescription&)> apply = [&](const ObjectDescription& d) {
    chain.push_back(&d);
    for (size_t ci = 0; ci < d.components.size(); ++ci) {
      const auto& cd = d.components[ci];
      Component& c = *component_of(d, ci);
      const FieldTable* table = c.fields();
      for (const auto& f : cd.fields) {
        const FieldEntry& entry = *table->find(f.name);
        // Carries the value as written; the branches below add the live object, component, clip or
        // bindings for the types that need them.
        FieldInput in{f.value};
        if (entry.type == FieldType::Object || entry.type == FieldType::Component) {
          SceneObject* target = built[resolve(scene, chain, std::get<ObjectPath>(f.value).path)];
          in.object = target;
          // Searches the live components, which include the UiRect and whatever parts added, and
          // takes the first the entry accepts.
          if (entry.type == FieldType::Component)
            for (const auto& tc : target->components())
              if (entry.accepts(*tc)) {
                in.component = tc.get();
                break;
              }
        } else if (entry.type == FieldType::ObjectList) {
          for (const auto& p : std::get<std::vector<ObjectPath>>(f.value))
            in.objects.push_back(built[resolve(scene, chain, p.path)]);
        } else if (entry.type == FieldType::Clip) {
          in.clip = clips_->get(std::get<std::string>(f.value));
        } else if (entry.type == FieldType::Bindings) {
          for (const auto& b : std::get<std::vector<BindingDef>>(f.value)) {
            SceneObject* target = built[resolve(scene, chain, b.target)];
            for (const auto& tc : target->components())
              if (tc->methods() && tc->methods()->find(b.method)) {
                in.bindings.push_back({tc.get(), b.method, b.arg});
                break;
              }
          }
        }
        entry.set(c, in);
      }
      // The items are handed over in child order, once the list's own fields are set but before
      // the fields of the items, which are applied with the children below.
      if (auto* list = dynamic_cast<PooledList*>(&c))
        for (const auto& ch : d.children)
          if (ch.list_item) list->add_item(*built[&ch]);
    }
    for (const auto& ch : d.children) apply(ch);
    chain.pop_back();
  };
  for (const auto& r : scene.roots) apply(r);

  // Flags last: an object built inactive creates its components at its first activation.
  for (const auto& [d, o] : built) {
    // The map is ordered by address, not by tree position, so a child may receive its flags before
    // or after its parent. Within one object, components are disabled before the object is
    // deactivated.
    for (size_t ci = 0; ci < d->components.size(); ++ci)
      if (!d->components[ci].enabled) component_of(*d, ci)->set_enabled(false);
    if (!d->active) o->set_active(false);
  }
  return roots;
}

}  // namespace engine
