/*
 * Turns a JSON scene file into an engine::SceneDescription, checking each value against the field
 * tables of the registered component classes. A read first reloads the theme, the shared
 * prototypes and the settings, then replaces "$name" and "@file.key" texts in the JSON, and after
 * that walks the objects, expanding prototypes and includes and applying overrides last. The
 * nested Reader does the walking, while SceneFile owns what its readers share: the loaded tables,
 * the first error and the record of which values came from settings. Paths are carried through
 * each step so that an error can name the file and field to correct.
 */
#include "content/SceneFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "content/FieldReader.h"
#include "content/PartPictures.h"
#include "services/JsonText.h"

namespace content {

using engine::FieldData;
using engine::FieldEntry;
using engine::FieldType;
using engine::ObjectDescription;
using engine::Vec2;
using nlohmann::json;

// Opens the file in binary so that the parser gets its bytes unchanged. `name` is only the label
// for errors. On a syntax error `out` has already been overwritten with the parser's discarded
// value, so use it only after a true result.
bool read_json_file(const std::filesystem::path& path, const std::string& name, json& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = name + ": cannot be read";
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string problem;
  out = services::parse_json(ss.str(), &problem);
  if (out.is_discarded()) {
    error = name + ": " + problem;
    return false;
  }
  return true;
}

// Moves a problem inside an included file to that file. "field '@Menu/a.json:children[0].name':
// missing" becomes "assets/scenes/Menu/a.json: field 'children[0].name': missing". A problem
// without the "@" prefix, or without a colon after it, is reported against `file`.
std::string located_problem(const std::string& file, const std::string& problem) {
  static const std::string kIncluded = "field '@";
  if (problem.rfind(kIncluded, 0) != 0) return file + ": " + problem;
  const size_t colon = problem.find(':', kIncluded.size());
  if (colon == std::string::npos) return file + ": " + problem;
  const std::string included = problem.substr(kIncluded.size(), colon - kIncluded.size());
  return "assets/scenes/" + included + ": field '" + problem.substr(colon + 1);
}

// Settings values are pasted into the scene before it is checked, so a bad one shows up under a
// scene path. This looks that path up in origins_ and reports the settings file and key instead.
// Paths without a recorded origin go on to located_problem.
std::string SceneFile::locate(const std::string& file, const std::string& problem) const {
  // "field '<path>': <what>", where <path> may lie in a value taken from a settings file.
  static const std::string kField = "field '";
  const size_t end = problem.find("': ");
  if (problem.rfind(kField, 0) != 0 || end == std::string::npos) return located_problem(file, problem);
  const std::string path = problem.substr(kField.size(), end - kField.size());
  std::string what = problem.substr(end + 3);
  for (const auto& [at, origin] : origins_) {
    // A prefix counts only when it ends at a path boundary. An origin at "rect.size" covers
    // "rect.size" and "rect.size[0]", but not "rect.sizes".
    if (path.rfind(at, 0) != 0 || (path.size() > at.size() && path[at.size()] != '[' && path[at.size()] != '.'))
      continue;
    std::string inner = path.substr(at.size());
    // A list refused as a whole: the first entry of another kind is the one to name.
    static const std::pair<const char*, const char*> kinds[] = {
        {"expected a list of whole numbers", "a whole number"}, {"expected a list of numbers", "a number"},
        {"expected a list of texts", "a text"}};
    // For a list from settings such as [1, 2.5, 3] where whole numbers are expected, the loop
    // stops at index 1, and the report becomes "key[1]': expected a whole number". Setting `inner`
    // also keeps the remaining kinds from matching. If each entry fits, the list's own message
    // stays.
    for (const auto& [list, one] : kinds) {
      if (!inner.empty() || what != list || !origin.value.is_array()) continue;
      const json& items = origin.value;
      for (size_t i = 0; i < items.size(); ++i) {
        const bool fits = std::string(one) == "a whole number" ? items[i].is_number_integer()
                          : std::string(one) == "a number"     ? items[i].is_number()
                                                               : items[i].is_string();
        if (fits) continue;
        inner = "[" + std::to_string(i) + "]";
        what = "expected " + std::string(one);
        break;
      }
    }
    return origin.file + ": field '" + origin.key + inner + "': " + what;
  }
  return located_problem(file, problem);
}

namespace {

// Used with regex_match, so the whole text has to be a reference: "$accent" is replaced, while
// "cost $accent" and "$5" stay ordinary text.
const std::regex kThemeName(R"(\$([A-Za-z_][A-Za-z0-9_]*))");
// The file part cannot contain a dot, so the first dot ends it: "@shop.promotions.*.picture"
// splits into "shop" and "promotions.*.picture".
const std::regex kSettingName(R"(@([A-Za-z_][A-Za-z0-9_]*)\.([A-Za-z_*][A-Za-z0-9_.*]*))");

// Paths inside an included file start "@<file>:" (see located_problem); its root's keys follow directly.
std::string key_path(const std::string& parent, const std::string& key) {
  if (!parent.empty() && parent.back() == ':') return parent + key;
  return FieldReader::join(parent, key);
}
std::string item_path(const std::string& parent, size_t i) { return FieldReader::index(parent, i); }

}  // namespace

// One reading of one file: remembers the first problem and where it was.
class SceneFile::Reader {
 public:
  // The prototypes and the output are held by reference and must outlive the reader. The error
  // goes to the owner, so separate readers of one scene share the same first error.
  Reader(SceneFile& owner, std::string file, const json& local_prototypes, engine::SceneDescription& out)
      : owner_(owner), file_(std::move(file)), local_(local_prototypes), out_(out) {}

  // Keeps the first problem and ignores later ones, since those often follow from it. It returns
  // false so that callers can report and leave in one statement.
  bool fail(const std::string& path, const std::string& problem) {
    if (owner_.error_.empty()) owner_.error_ = owner_.locate(file_, "field '" + path + "': " + problem);
    return false;
  }

  // The value at the dotted `key` from `start` on; a "*" part takes the rest of the key from
  // each entry of a list ("promotions.*.picture": every promotion's picture, as a list).
  static bool setting(const json& at, const std::string& key, size_t start, json& out) {
    // The last part has no dot after it, so `dot` becomes key.size() and the next start lies one
    // past the end. For "a.b" the starts are 0, 2 and 4, and 4 > 3 means the value has been
    // reached.
    if (start > key.size()) {
      out = at;
      return true;
    }
    size_t dot = key.find('.', start);
    if (dot == std::string::npos) dot = key.size();
    const std::string part = key.substr(start, dot - start);
    if (part == "*") {
      if (!at.is_array()) return false;
      out = json::array();
      for (const json& entry : at) {
        json one;
        // One entry without the requested key fails the whole lookup instead of being skipped, so
        // positions in the result match positions in the settings list. An empty list gives an
        // empty list.
        if (!setting(entry, key, dot + 1, one)) return false;
        out.push_back(std::move(one));
      }
      return true;
    }
    if (!at.is_object() || !at.contains(part)) return false;
    return setting(at[part], key, dot + 1, out);
  }

  // Replaces theme names and setting references in every text of `v`.
  bool substitute(json& v, const std::string& path) {
    // Works in place and recurses through objects and lists. A value that has been put in is not
    // scanned again, so a reference inside a theme or settings value stays as plain text.
    if (v.is_object()) {
      for (auto it = v.begin(); it != v.end(); ++it)
        if (!substitute(it.value(), key_path(path, it.key()))) return false;
    } else if (v.is_array()) {
      for (size_t i = 0; i < v.size(); ++i)
        if (!substitute(v[i], item_path(path, i))) return false;
    } else if (v.is_string()) {
      const std::string s = v.get<std::string>();
      std::smatch m;
      if (std::regex_match(s, m, kThemeName)) {
        auto it = owner_.theme_.find(m[1].str());
        if (it == owner_.theme_.end()) return fail(path, "no theme value '" + m[1].str() + "'");
        v = *it;
      } else if (std::regex_match(s, m, kSettingName)) {
        auto file = owner_.settings_.find(m[1].str());
        if (file == owner_.settings_.end()) return fail(path, "no settings file '" + m[1].str() + ".json'");
        json value;
        if (!setting(*file, m[2].str(), 0, value))
          return fail(path, "no setting '" + m[2].str() + "' in settings/" + m[1].str() + ".json");
        // Keeps a copy of the value before it is moved into the scene. locate() needs the path to
        // find the origin, and the value to pick out the faulty entry of a list.
        owner_.origins_[path] = {"assets/settings/" + m[1].str() + ".json", m[2].str(), value};
        v = std::move(value);
      }
    }
    return true;
  }

  bool read_objects(const json& list, const std::string& path, std::vector<ObjectDescription>& out) {
    if (!list.is_array()) return fail(path, "expected a list");
    for (size_t i = 0; i < list.size(); ++i) {
      ObjectDescription o;
      // An "include" key alone decides how an entry is read, so read_object does not accept that
      // key. An included file's root therefore cannot be an include itself, though its children
      // can be.
      const bool ok = list[i].is_object() && list[i].contains("include")
                          ? read_include(list[i], item_path(path, i), o)
                          : read_object(list[i], item_path(path, i), o);
      if (!ok) return false;
      out.push_back(std::move(o));
    }
    return true;
  }

  // {"include": "MainMenu/garage_panel.json"}: the object that file (under scenes/) holds, in its
  // place, with the entry's "overrides" (as a prototype instance's) applied.
  bool read_include(const json& j, const std::string& path, ObjectDescription& o) {
    const std::string at = key_path(path, "include");
    // Counting the keys is enough: "include" is known to be there, so a size of 1, or 2 with
    // "overrides", leaves no room for another key.
    if (j.size() != (j.contains("overrides") ? 2u : 1u))
      return fail(path, "an include holds nothing beside \"include\" and \"overrides\"");
    if (!j["include"].is_string()) return fail(at, "expected a file name under scenes/");
    const std::string name = j["include"].get<std::string>();
    const std::filesystem::path rel(name);
    // Limits the name to a relative .json path without ".." parts, so that joining it to scenes/
    // does not climb out of that folder by name.
    const bool inside = !rel.empty() && rel.is_relative() && rel.extension() == ".json" &&
                        std::none_of(rel.begin(), rel.end(), [](const auto& part) { return part == ".."; });
    if (!inside) return fail(at, "'" + name + "' is not a .json file under scenes/");
    // includes_ holds the chain of files being read, not each file seen so far. A file that
    // reaches itself through others is refused, while two siblings may include the same file.
    if (std::find(includes_.begin(), includes_.end(), name) != includes_.end())
      return fail(at, "'" + name + "' includes itself");
    json body;
    std::string error;
    if (!read_json_file(owner_.assets_ / "scenes" / rel, "assets/scenes/" + name, body, error)) {
      // read_json_file has already put the file name in the message, so it is stored directly;
      // fail() would add a second location.
      if (owner_.error_.empty()) owner_.error_ = error;
      return false;
    }
    // This prefix marks paths as belonging to the included file. Substitution and reading must use
    // the same prefix, or locate() could not match a problem to the settings value it came from.
    const std::string inner = "@" + name + ":";
    includes_.push_back(name);
    const bool ok = substitute(body, inner) && read_object(body, inner, o);
    includes_.pop_back();
    // Overrides are applied once the included object is complete, since their keys may name
    // children and components that come from it. Their errors use the including entry's path.
    return ok && read_overrides(j, path, o);
  }

  bool read_object(const json& j, const std::string& path, ObjectDescription& o) {
    if (!j.is_object()) return fail(path, "expected an object");
    static const std::set<std::string> keys{"name",       "tag",      "active", "rect",      "transform",
                                            "components", "children", "parts",  "prototype", "overrides"};
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!keys.count(it.key())) return fail(key_path(path, it.key()), "not a key of an object");
    if (auto p = j.find("prototype"); p != j.end()) {
      if (!p->is_string()) return fail(key_path(path, "prototype"), "expected a prototype name");
      const ObjectDescription* proto = prototype(p->get<std::string>(), key_path(path, "prototype"));
      if (!proto) return false;
      // The instance starts as a copy of the expanded prototype, and the keys below are laid over
      // it. Name, tag and active replace the copied values, and rect and transform change only the
      // keys given. Components, children and parts are appended, so changing an inherited
      // component takes an override.
      o = *proto;
    } else if (!j.contains("name")) {
      return fail(key_path(path, "name"), "missing");
    }
    // Set after the copy, which would otherwise leave the prototype's own path on the instance.
    o.path = path;
    if (auto n = j.find("name"); n != j.end()) {
      if (!n->is_string() || n->get_ref<const std::string&>().empty())
        return fail(key_path(path, "name"), "expected a non-empty text");
      o.name = n->get<std::string>();
    }
    if (auto t = j.find("tag"); t != j.end()) {
      if (!t->is_string()) return fail(key_path(path, "tag"), "expected a text");
      o.tag = t->get<std::string>();
    }
    if (auto a = j.find("active"); a != j.end()) {
      if (!a->is_boolean()) return fail(key_path(path, "active"), "expected true or false");
      o.active = a->get<bool>();
    }
    if (auto r = j.find("rect"); r != j.end() && !read_rect(*r, key_path(path, "rect"), o)) return false;
    if (auto t = j.find("transform"); t != j.end() && !read_transform(*t, key_path(path, "transform"), o)) return false;
    if (auto c = j.find("components"); c != j.end()) {
      const std::string cp = key_path(path, "components");
      if (!c->is_array()) return fail(cp, "expected a list");
      for (size_t i = 0; i < c->size(); ++i) {
        engine::ComponentDescription d;
        if (!read_component((*c)[i], item_path(cp, i), d)) return false;
        o.components.push_back(std::move(d));
      }
    }
    if (auto c = j.find("children"); c != j.end() && !read_objects(*c, key_path(path, "children"), o.children))
      return false;
    if (auto p = j.find("parts"); p != j.end()) {
      if (!p->is_array()) return fail(key_path(path, "parts"), "expected a list of part names");
      for (size_t i = 0; i < p->size(); ++i) {
        if (!(*p)[i].is_string()) return fail(item_path(key_path(path, "parts"), i), "expected a part name");
        o.parts.push_back((*p)[i].get<std::string>());
      }
    }
    // Last on purpose: an override can then reach inherited members as well as those this object
    // has just added.
    return read_overrides(j, path, o);
  }

  bool read_overrides(const json& j, const std::string& path, ObjectDescription& o) {
    if (auto ov = j.find("overrides"); ov != j.end()) {
      const std::string op = key_path(path, "overrides");
      if (!ov->is_object()) return fail(op, "expected an object of \"path\": value");
      // nlohmann's json keeps object keys sorted, so overrides run in key order and not in the
      // order written. A rename applied early changes the child name that later keys have to use.
      for (auto it = ov->begin(); it != ov->end(); ++it)
        if (!apply_override(o, it.key(), it.value(), key_path(op, it.key()))) return false;
    }
    return true;
  }

  bool vec2(const json& v, const std::string& path, Vec2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return fail(path, "expected [x, y]");
    out = Vec2(v[0].get<float>(), v[1].get<float>());
    // Checked after the conversion because a number that is finite in JSON, such as 1e300, may not
    // fit a float.
    if (!std::isfinite(out.x) || !std::isfinite(out.y)) return fail(path, "not finite");
    return true;
  }

  bool read_rect(const json& r, const std::string& path, ObjectDescription& o) {
    if (!r.is_object()) return fail(path, "expected an object");
    // Starts from the rectangle the object already has, so an instance or override can change one
    // key and keep the rest. The result is stored only when each key was read without error.
    engine::RectDescription d = o.rect.value_or(engine::RectDescription{});
    if (auto s = r.find("stretch"); s != r.end()) {
      if (!s->is_number()) return fail(key_path(path, "stretch"), "expected a margin in canvas units");
      // Replaces the whole rectangle, including an inherited position and size. The anchors span
      // the parent, and the margin comes off both sides: a margin of 10 gives a size of (-20,
      // -20).
      d = engine::RectDescription{Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), Vec2(-2.0f * s->get<float>())};
    }
    if (auto a = r.find("anchor"); a != r.end()) {
      Vec2 v;
      if (!vec2(*a, key_path(path, "anchor"), v)) return false;
      d.anchor_min = d.anchor_max = d.pivot = v;  // the pivot follows unless given
    }
    static const std::set<std::string> keys{"stretch", "anchor",   "anchor_min", "anchor_max",
                                            "pivot",   "position", "size"};
    for (auto it = r.begin(); it != r.end(); ++it) {
      const std::string& k = it.key();
      if (!keys.count(k)) return fail(key_path(path, k), "not a key of a rectangle");
      // "stretch" and "anchor" get no target because they were handled above. Applying the
      // specific keys after them lets these win whatever their order: with anchor [0, 1] and pivot
      // [0.5, 0.5], both anchors are (0, 1) and the pivot stays at the centre.
      Vec2* target = k == "anchor_min"   ? &d.anchor_min
                     : k == "anchor_max" ? &d.anchor_max
                     : k == "pivot"      ? &d.pivot
                     : k == "position"   ? &d.position
                     : k == "size"       ? &d.size
                                         : nullptr;
      if (target && !vec2(it.value(), key_path(path, k), *target)) return false;
    }
    o.rect = d;
    return true;
  }

  bool read_transform(const json& t, const std::string& path, ObjectDescription& o) {
    if (!t.is_object()) return fail(path, "expected an object");
    // As with rectangles, keys that are not given keep the values already on the object, for
    // example those of its prototype.
    engine::TransformDescription d = o.transform.value_or(engine::TransformDescription{});
    for (auto it = t.begin(); it != t.end(); ++it) {
      const std::string& k = it.key();
      engine::Vec3* target = k == "position"   ? &d.position
                             : k == "rotation" ? &d.rotation_degrees
                             : k == "scale"    ? &d.scale
                                               : nullptr;
      if (!target) return fail(key_path(path, k), "not a key of a transform");
      const json& v = it.value();
      if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
        return fail(key_path(path, k), "expected [x, y, z]");
      *target = engine::Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    }
    o.transform = d;
    return true;
  }

  bool read_component(const json& c, const std::string& path, engine::ComponentDescription& d) {
    if (!c.is_object()) return fail(path, "expected an object");
    auto type = c.find("type");
    if (type == c.end() || !type->is_string()) return fail(key_path(path, "type"), "missing");
    d.class_name = type->get<std::string>();
    d.path = path;
    // The class has to be known before its fields can be read, because its field table decides
    // which JSON each one accepts.
    const engine::ComponentClass* cls = owner_.classes_.find(d.class_name);
    if (!cls) return fail(key_path(path, "type"), "no component class '" + d.class_name + "'");
    for (auto it = c.begin(); it != c.end(); ++it) {
      if (it.key() == "type") continue;
      if (it.key() == "enabled") {
        if (!it->is_boolean()) return fail(key_path(path, "enabled"), "expected true or false");
        d.enabled = it->get<bool>();
        continue;
      }
      if (!set_field(*cls, d, it.key(), it.value(), key_path(path, it.key()))) return false;
    }
    // How far texts may shrink to fit is the theme's, unless a text says otherwise.
    if (d.class_name == "Text" && !d.find("shrink_limit"))
      if (auto limit = owner_.theme_.find("text_shrink_limit"); limit != owner_.theme_.end() && limit->is_number())
        d.fields.push_back({"shrink_limit", limit->get<float>(), key_path(path, "shrink_limit")});
    return true;
  }

  bool set_field(const engine::ComponentClass& cls, engine::ComponentDescription& d, const std::string& name,
                 const json& v, const std::string& path) {
    const engine::FieldTable* table = cls.sample->fields();
    // A class without a field table is treated like one without fields, so any key other than
    // "type" and "enabled" is refused.
    const FieldEntry* entry = table ? table->find(name) : nullptr;
    if (!entry) return fail(path, cls.name + " has no field '" + name + "'");
    FieldData data;
    if (!read_value(*entry, v, path, data)) return false;
    // A field already set, for instance by a prototype, is replaced and not added twice. Its path
    // changes too, so it points to where the new value was written.
    if (auto* existing = d.find(name)) {
      existing->value = std::move(data);
      existing->path = path;
    } else {
      d.fields.push_back({name, std::move(data), path});
    }
    return true;
  }

  bool read_value(const FieldEntry& e, const json& v, const std::string& path, FieldData& out) {
    // locate() recognises some list messages by their exact wording, so the text for a list type
    // has to agree with the texts it compares against.
    const auto wrong = [&] { return fail(path, "expected " + std::string(engine::field_type_text(e.type))); };
    auto number = [&](const json& n, float& f) {
      if (!n.is_number()) return false;
      f = n.get<float>();
      return std::isfinite(f);
    };
    switch (e.type) {
      case FieldType::Bool:
        if (!v.is_boolean()) return wrong();
        out = v.get<bool>();
        return true;
      case FieldType::Int:
        // A number written with a decimal point, such as 3.0, counts as a float in the JSON
        // library and is refused here. Float fields accept both forms.
        if (!v.is_number_integer()) return wrong();
        out = v.get<int>();
        return true;
      case FieldType::Float: {
        float f;
        if (!number(v, f)) return wrong();
        out = f;
        return true;
      }
      case FieldType::Text:
      case FieldType::Clip:
      case FieldType::Prototype:
      case FieldType::Picture:
        if (!v.is_string()) return wrong();
        out = v.get<std::string>();
        return true;
      case FieldType::Vec2: {
        Vec2 p;
        if (!vec2(v, path, p)) return false;
        out = p;
        return true;
      }
      case FieldType::Vec3: {
        if (!v.is_array() || v.size() != 3) return wrong();
        engine::Vec3 p;
        for (int i = 0; i < 3; ++i)
          if (!number(v[static_cast<size_t>(i)], p[i])) return wrong();
        out = p;
        return true;
      }
      case FieldType::Color: {
        // A value that is not a text and a text that does not parse as a colour both end up as
        // nullopt, so one check covers them.
        auto c = v.is_string() ? parse_hex_color(v.get<std::string>()) : std::nullopt;
        if (!c) return wrong();
        out = *c;
        return true;
      }
      case FieldType::IntList: {
        std::vector<int> list;
        if (!v.is_array()) return wrong();
        for (const auto& x : v) {
          if (!x.is_number_integer()) return wrong();
          list.push_back(x.get<int>());
        }
        out = std::move(list);
        return true;
      }
      case FieldType::FloatList: {
        std::vector<float> list;
        if (!v.is_array()) return wrong();
        for (const auto& x : v) {
          float f;
          if (!number(x, f)) return wrong();
          list.push_back(f);
        }
        out = std::move(list);
        return true;
      }
      case FieldType::ObjectList: {
        std::vector<engine::ObjectPath> list;
        if (!v.is_array()) return wrong();
        for (const auto& x : v) {
          if (!x.is_string()) return wrong();
          list.push_back({x.get<std::string>()});
        }
        out = std::move(list);
        return true;
      }
      case FieldType::TextList:
      case FieldType::PictureList: {
        std::vector<std::string> list;
        if (!v.is_array()) return wrong();
        for (const auto& x : v) {
          if (!x.is_string()) return wrong();
          list.push_back(x.get<std::string>());
        }
        out = std::move(list);
        return true;
      }
      case FieldType::Choice: {
        if (!v.is_string()) return wrong();
        // The choice is stored as its index in the field's list: the second entry becomes 1.
        // Reordering the choices therefore changes the stored number, though scene files keep
        // using the names.
        for (size_t i = 0; i < e.choices.size(); ++i)
          if (e.choices[i] == v.get<std::string>()) {
            out = static_cast<int>(i);
            return true;
          }
        std::string names;
        for (const auto& c : e.choices) names += (names.empty() ? "" : ", ") + c;
        return fail(path, "'" + v.get<std::string>() + "' is not one of " + names);
      }
      case FieldType::Object:
      case FieldType::Component:
        if (!v.is_string()) return wrong();
        // Only the path text is stored. Whether an object or component exists there is not checked
        // while reading.
        out = engine::ObjectPath{v.get<std::string>()};
        return true;
      case FieldType::Material: {
        if (!v.is_object()) return wrong();
        FieldReader r(file_);
        engine::MaterialDef m;
        m.name = r.text(v, "name", key_path(path, "name"), std::string());
        m.color = r.color(v, "color", key_path(path, "color"), engine::Vec4(1.0f));
        const std::string shading = r.text(v, "shading", key_path(path, "shading"), std::string("lit"));
        // The FieldReader's message already carries a location, while fail() adds its own. Cutting
        // after the last "': " keeps just the description, so "field 'color': expected a colour"
        // leaves "expected a colour".
        if (!r.ok()) return fail(path, r.error().substr(r.error().rfind("': ") + 3));
        const auto& names = engine::shading_names();
        auto it = std::find(names.begin(), names.end(), shading);
        if (it == names.end()) return fail(key_path(path, "shading"), "expected lit, unlit or additive");
        // Stored as a position in shading_names(), so that list's order is part of the meaning of
        // the number.
        m.shading = static_cast<int>(it - names.begin());
        out = m;
        return true;
      }
      case FieldType::Bindings: {
        if (!v.is_array()) return wrong();
        std::vector<engine::BindingDef> list;
        for (size_t i = 0; i < v.size(); ++i) {
          const json& b = v[i];
          const std::string bp = item_path(path, i);
          if (!b.is_object()) return fail(bp, "expected {\"target\", \"method\", \"arg\"}");
          engine::BindingDef d;
          auto target = b.find("target");
          auto method = b.find("method");
          if (target == b.end() || !target->is_string()) return fail(key_path(bp, "target"), "expected a path");
          if (method == b.end() || !method->is_string()) return fail(key_path(bp, "method"), "expected a method name");
          d.target = target->get<std::string>();
          d.method = method->get<std::string>();
          if (auto a = b.find("arg"); a != b.end()) {
            // Whole numbers are tested first because is_number() is true for them as well. This
            // keeps 2 an int and 2.0 a float, while true, null, lists and objects are refused.
            if (a->is_number_integer())
              d.arg = a->get<int>();
            else if (a->is_number())
              d.arg = a->get<float>();
            else if (a->is_string())
              d.arg = a->get<std::string>();
            else
              return fail(key_path(bp, "arg"), "expected a number or a text");
          }
          // Refuses stray keys, so a misspelt "args" is reported and not silently ignored.
          for (auto it = b.begin(); it != b.end(); ++it)
            if (it.key() != "target" && it.key() != "method" && it.key() != "arg")
              return fail(key_path(bp, it.key()), "not a key of a binding");
          list.push_back(std::move(d));
        }
        out = std::move(list);
        return true;
      }
    }
    // Each case above returns, so this is reached only by a field type that has no case of its
    // own.
    return wrong();
  }

  // "[Child/Path/]Class.field", "[Child/Path/]rect.key" or "[Child/Path/]active".
  bool apply_override(ObjectDescription& root, const std::string& key, const json& v, const std::string& path) {
    // The last slash separates the child path from the member. "Panel/Row/Text.size" gives rest
    // "Panel/Row" and member "Text.size"; the walk takes "Panel" from 0 to 5 and "Row" from 6 to
    // 9, then stops because 10 is past the end. Without a slash the member belongs to `root`.
    const size_t slash = key.rfind('/');
    ObjectDescription* o = &root;
    if (slash != std::string::npos) {
      std::string rest = key.substr(0, slash);
      for (size_t start = 0; start <= rest.size();) {
        size_t s = rest.find('/', start);
        if (s == std::string::npos) s = rest.size();
        const std::string name = rest.substr(start, s - start);
        // Looks only among direct children, one level for each name. When siblings share a name,
        // the first one is taken.
        auto it = std::find_if(o->children.begin(), o->children.end(), [&](const auto& c) { return c.name == name; });
        if (it == o->children.end()) return fail(path, "no child '" + name + "' in '" + o->name + "'");
        o = &*it;
        start = s + 1;
      }
    }
    const std::string member = key.substr(slash == std::string::npos ? 0 : slash + 1);
    if (member == "active") {
      if (!v.is_boolean()) return fail(path, "expected true or false");
      o->active = v.get<bool>();
      return true;
    }
    if (member == "name") {
      if (!v.is_string() || v.get_ref<const std::string&>().empty()) return fail(path, "expected a non-empty text");
      o->name = v.get<std::string>();
      return true;
    }
    const size_t dot = member.find('.');
    if (dot == std::string::npos) return fail(path, "expected \"Class.field\", \"rect.key\" or \"active\"");
    const std::string cls = member.substr(0, dot), field = member.substr(dot + 1);
    // Wraps the value as a one-key object so that read_rect applies its usual rules; overriding
    // "rect.anchor" thus moves the pivot too. The field is cut from the path because read_rect
    // adds it again: "overrides.rect.size" is passed as "overrides.rect".
    if (cls == "rect") return read_rect(json{{field, v}}, path.substr(0, path.size() - field.size() - 1), *o);
    // Overrides change components that are already there and do not add new ones.
    engine::ComponentDescription* c = o->find_component(cls);
    if (!c) return fail(path, "'" + o->name + "' has no " + cls);
    if (field == "enabled") {
      if (!v.is_boolean()) return fail(path, "expected true or false");
      c->enabled = v.get<bool>();
      return true;
    }
    // The lookup cannot come back empty: the component was found on the object, and read_component
    // had checked its class against the same table.
    return set_field(*owner_.classes_.find(cls), *c, field, v, path);
  }

  // The expanded prototype `name` (the file's own, else a shared one); null with the problem recorded.
  const ObjectDescription* prototype(const std::string& name, const std::string& used_at) {
    // Finished prototypes are kept in the scene description and expanded once. The file's own
    // prototype wins over a shared one of the same name, even when a shared prototype is the one
    // asking for it.
    if (auto it = out_.prototypes.find(name); it != out_.prototypes.end()) return &it->second;
    // stack_ holds the prototypes still being expanded. If A uses B and B uses A, the second
    // request for A finds it here, and the recursion ends with an error.
    if (std::find(stack_.begin(), stack_.end(), name) != stack_.end())
      return fail(used_at, "prototype '" + name + "' is built from itself"), nullptr;
    const json* body = nullptr;
    std::string file = file_, at;
    if (local_.is_object() && local_.contains(name)) {
      body = &local_[name];
      // The path must match the one substitute() used, counted from the root of its file:
      // "prototypes.Card" in a scene but plain "Card" in prototypes.json. Otherwise locate() would
      // not find the settings origin.
      at = "prototypes." + name;
    } else if (owner_.prototypes_.contains(name)) {
      body = &owner_.prototypes_[name];
      file = "assets/scenes/prototypes.json";
      at = name;
    } else {
      return fail(used_at, "no prototype '" + name + "'"), nullptr;
    }
    stack_.push_back(name);
    // Errors found in the body have to name the file that holds the prototype, not the one using
    // it. The second swap restores the name on success and on failure, before the result is
    // checked.
    std::swap(file, file_);
    ObjectDescription o;
    const bool ok = read_object(*body, at, o);
    std::swap(file, file_);
    stack_.pop_back();
    if (!ok) return nullptr;
    // Stored only after a successful read, so a half-read prototype never reaches the cache.
    // Callers get a pointer to the cached entry and copy it before changing anything.
    return &out_.prototypes.emplace(name, std::move(o)).first->second;
  }

 private:
  SceneFile& owner_;
  std::string file_;
  const json& local_;
  engine::SceneDescription& out_;
  // The names being expanded, outermost first. An entry is removed as soon as its body has been
  // read.
  std::vector<std::string> stack_;
  // The chain of included files leading to the object being read, under the names as written.
  std::vector<std::string> includes_;
};

SceneFile::SceneFile(std::filesystem::path assets, const engine::ComponentClasses& classes)
    : assets_(std::move(assets)), classes_(classes) {}

// Starts from empty tables on each call, so edits to the shared files take effect at the next
// read. The theme and the prototypes are required and must be JSON objects.
bool SceneFile::load_shared() {
  // The scene files may name the shop's part pictures: their painters are known before any is built.
  register_part_pictures();
  error_.clear();
  theme_ = json::object();
  prototypes_ = json::object();
  settings_ = json::object();
  const auto scenes = assets_ / "scenes";
  if (!read_json_file(scenes / "theme.json", "assets/scenes/theme.json", theme_, error_)) return false;
  if (!read_json_file(scenes / "prototypes.json", "assets/scenes/prototypes.json", prototypes_, error_)) return false;
  if (!theme_.is_object()) return (error_ = "assets/scenes/theme.json: expected an object of named values"), false;
  if (!prototypes_.is_object())
    return (error_ = "assets/scenes/prototypes.json: expected an object of prototypes"), false;
  std::error_code ec;
  // With the error code form, a missing settings folder gives an empty loop and not a failure. A
  // scene that refers to a setting then fails in substitute() with the name of the file it wanted.
  // Subfolders are not searched.
  for (const auto& entry : std::filesystem::directory_iterator(assets_ / "settings", ec)) {
    if (entry.path().extension() != ".json") continue;
    const std::string name = "assets/settings/" + entry.path().filename().string();
    json j;
    if (!read_json_file(entry.path(), name, j, error_)) return false;
    if (!j.is_object()) return (error_ = name + ": expected an object of settings"), false;
    // The name without its extension is the key, so "shop.json" answers references that start with
    // "@shop.".
    settings_[entry.path().stem().string()] = std::move(j);
  }
  return true;
}

bool SceneFile::read(const std::string& file, engine::SceneDescription& out) {
  std::ifstream in(assets_ / "scenes" / file, std::ios::binary);
  if (!in) {
    error_ = "assets/scenes/" + file + ": cannot be read";
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return read_text(file, ss.str(), out);
}

// `file` only labels the errors, and the scene itself comes from `text`, so content that is not on
// disk can be checked too. load_shared() comes first because it clears the previous error and
// supplies the tables used below.
bool SceneFile::read_text(const std::string& file, const std::string& text, engine::SceneDescription& out) {
  if (!load_shared()) return false;
  const std::string name = "assets/scenes/" + file;
  std::string problem;
  json j = services::parse_json(text, &problem);
  if (j.is_discarded()) {
    error_ = name + ": " + problem;
    return false;
  }
  // Cleared only once the text has parsed, so a syntax error leaves the caller's description
  // untouched. A failure after this point can leave it partly filled.
  out = engine::SceneDescription{};
  json no_prototypes = json::object();
  {
    // Replaces the references in the shared prototypes before one of them can be expanded. A
    // separate reader is used so that problems are reported against prototypes.json, with paths
    // counted from that file's root.
    Reader shared(*this, "assets/scenes/prototypes.json", no_prototypes, out);
    if (!shared.substitute(prototypes_, "")) return false;
  }
  if (!j.is_object()) {
    error_ = name + ": expected an object with \"objects\"";
    return false;
  }
  // This is a reference into `j` and not a copy, so the substitution two lines below also reaches
  // the file's own prototypes. It must stay a reference, and `j` has to outlive the reader.
  const json& local = j.contains("prototypes") ? j["prototypes"] : no_prototypes;
  Reader r(*this, name, local, out);
  if (!r.substitute(j, "")) return false;
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "objects" && it.key() != "prototypes") return r.fail(it.key(), "not a key of a scene file");
  // Checked after substitution, since a reference could have replaced the whole value. prototype()
  // tolerates a local value of another type, so without this check it would pass unnoticed.
  if (!local.is_object()) return r.fail("prototypes", "expected an object of prototypes");
  if (!j.contains("objects")) return r.fail("objects", "missing");
  if (!r.read_objects(j["objects"], "objects", out.roots)) return false;
  // Every prototype of the file is read, used or not, so that none hides a fault.
  for (auto it = local.begin(); it != local.end(); ++it)
    if (!r.prototype(it.key(), "prototypes." + it.key())) return false;
  // Runs after the file's own prototypes. Names that are already expanded come straight from the
  // cache, so this mainly reads shared prototypes the scene did not use.
  for (auto it = prototypes_.begin(); it != prototypes_.end(); ++it)
    if (!r.prototype(it.key(), it.key())) return false;
  return true;
}

}  // namespace content
