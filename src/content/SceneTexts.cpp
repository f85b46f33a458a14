/*
 * Collects the texts of the scene files by walking their described object trees, without building
 * a scene, and turns them into translation template entries or on-screen rectangles. The walk runs
 * from the roots down, carrying the path of names and the chain of rectangles below the nearest
 * canvas, and appends to one list, so texts keep the order of files and objects. The classes'
 * field tables decide which values are messages; Text is handled apart because its layout is
 * recorded too.
 */
#include "content/SceneTexts.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "content/SceneClasses.h"
#include "content/SceneFile.h"
#include "content/StartupScenes.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace content {
namespace {

bool has_letter(const std::string& s) {
  // Any byte of a multi-byte UTF-8 character counts: the files' English is ASCII, others are letters.
  return std::any_of(s.begin(), s.end(), [](char c) {
    // Where char is signed, bytes from 0x80 up are negative, so without this cast the last test
    // would miss them.
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0x80;
  });
}

using RectChain = std::vector<std::optional<engine::RectDescription>>;

// Keeps references to the scene and the output list, so both must outlive it. One walker serves
// one scene file.
class Walker {
 public:
  Walker(const engine::SceneDescription& scene, std::string file, std::vector<SceneText>& out, bool all_widgets)
      : scene_(scene), file_(std::move(file)), out_(out), all_widgets_(all_widgets) {}

  // The chain is passed by value: what an object appends reaches its own components and children
  // but not its siblings.
  void object(const engine::ObjectDescription& o, const std::string& parent_path, RectChain rects) {
    const std::string path = parent_path.empty() ? o.name : parent_path + "/" + o.name;
    bool canvas = false;
    for (const auto& c : o.components) canvas = canvas || c.class_name == "Canvas";
    // A canvas starts a new chain and adds no entry, because widget_rect starts from the canvas
    // area itself. Any other object adds an entry even when it has no rectangle.
    if (canvas)
      rects.clear();
    else
      rects.push_back(o.rect);
    for (const auto& c : o.components) component(c, path, rects);
    for (const auto& child : o.children) object(child, path, rects);
  }

 private:
  void component(const engine::ComponentDescription& c, const std::string& path, const RectChain& rects) {
    const engine::ComponentClass* cls = scene_classes().find(c.class_name);
    const engine::FieldTable* table = cls ? cls->sample->fields() : nullptr;
    if (!table) return;
    // A pooled list refers to its prototype by name, so the walk would not meet it among the
    // children. Its texts are collected as if it were a child of the list's object; a name the
    // scene does not know is passed over. The list's own fields are still scanned below.
    if (c.class_name == "PooledList")
      for (const auto& f : c.fields)
        if (f.name == "prototype")
          if (auto it = scene_.prototypes.find(std::get<std::string>(f.value)); it != scene_.prototypes.end())
            object(it->second, path, rects);
    // Returning here keeps a Text from also passing through the loop below, which could list its
    // text a second time.
    if (c.class_name == "Text") return text_widget(c, path, rects);
    for (const auto& f : c.fields) {
      const engine::FieldEntry* e = table->find(f.name);
      if (!e || !e->message) continue;
      SceneText t;
      t.file = file_;
      t.where = path;
      t.context = e->message_context;
      if (const auto* one = std::get_if<std::string>(&f.value)) {
        t.text = *one;
        if (has_letter(t.text)) out_.push_back(t);
      } else if (const auto* list = std::get_if<std::vector<std::string>>(&f.value)) {
        // Each string of a list becomes an entry of its own, sharing the path and context set
        // above.
        for (const auto& s : *list) {
          t.text = s;
          if (has_letter(s)) out_.push_back(t);
        }
      }
    }
  }

  void text_widget(const engine::ComponentDescription& c, const std::string& path, const RectChain& rects) {
    // Fields the description does not mention keep the values of a freshly made TextDef.
    const engine::TextDef defaults;
    SceneText t;
    t.file = file_;
    t.where = path;
    t.widget = true;
    t.font_size = defaults.font_size;
    t.bold = defaults.bold;
    t.shrink_limit = defaults.shrink_limit;
    t.rects = rects;
    for (const auto& g : c.fields) {
      if (g.name == "text") t.text = std::get<std::string>(g.value);
      if (g.name == "context") t.context = std::get<std::string>(g.value);
      if (g.name == "font_size") t.font_size = std::get<float>(g.value);
      if (g.name == "bold") t.bold = std::get<bool>(g.value);
      if (g.name == "shrink_limit") t.shrink_limit = std::get<float>(g.value);
    }
    t.message = has_letter(t.text);
    // A text such as "0" has no letter, so it is kept only when all widgets are asked for, and
    // then with message false.
    if (t.message || all_widgets_) out_.push_back(std::move(t));
  }

  const engine::SceneDescription& scene_;
  std::string file_;
  std::vector<SceneText>& out_;
  bool all_widgets_;
};

// A text in the quoted form of .po files.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\')
      out += '\\', out += c;
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out + "\"";
}

}  // namespace

// Appends to `out` without clearing it. On a failure the texts of the files before the faulty one
// stay in the list.
bool read_scene_texts(const std::filesystem::path& assets, std::vector<SceneText>& out, std::string& error,
                      bool every_text_widget) {
  std::vector<SceneFileEntry> order;
  if (!read_build_order(order, error)) return false;
  SceneFile reader(assets, scene_classes());
  for (const auto& entry : order) {
    engine::SceneDescription scene;
    if (!reader.read(entry.file, scene)) return (error = reader.error()), false;
    Walker walker(scene, entry.file, out, every_text_widget);
    for (const auto& root : scene.roots) walker.object(root, "", {});
  }
  return true;
}

std::string template_entries(const std::vector<SceneText>& texts) {
  // One entry per text and context, in the order first met, with every place it is used.
  std::vector<std::pair<std::string, std::string>> order;
  // The map finds a key's places but sorts by key; the vector above keeps the order in which keys
  // were first met.
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> places;
  for (const auto& t : texts) {
    if (!t.message) continue;
    auto key = std::make_pair(t.context, t.text);
    auto& where = places[key];
    // Every key gets a place in the same pass that first meets it, so an empty list marks a new
    // key.
    if (where.empty()) order.push_back(key);
    const std::string place = t.file + ": " + t.where;
    if (std::find(where.begin(), where.end(), place) == where.end()) where.push_back(place);
  }
  std::ostringstream out;
  for (const auto& key : order) {
    const auto& where = places[key];
    // A text used in 7 places lists the first 4 and then "and 3 more".
    const size_t shown = std::min<size_t>(where.size(), 4);
    for (size_t i = 0; i < shown; ++i) out << "#. " << where[i] << "\n";
    if (where.size() > shown) out << "#. and " << where.size() - shown << " more\n";
    // gettext treats an empty msgctxt as different from none, so the line is left out when there
    // is no context.
    if (!key.first.empty()) out << "msgctxt " << quoted(key.first) << "\n";
    out << "msgid " << quoted(key.second) << "\nmsgstr \"\"\n\n";
  }
  return out.str();
}

// Works from the canvas inwards, resolving each rectangle within the result of the one before, so
// the order of the chain matters. An empty entry leaves the current rectangle as it is, and an
// empty chain gives the whole canvas.
engine::Rect widget_rect(const SceneText& text, engine::Vec2 canvas) {
  engine::Rect r{engine::Vec2(0.0f), canvas};
  for (const auto& d : text.rects) {
    if (!d) continue;
    engine::UiRect u;
    u.anchor_min = d->anchor_min;
    u.anchor_max = d->anchor_max;
    u.pivot = d->pivot;
    u.anchored_position = d->position;
    u.size = d->size;
    r = u.resolve(r);
  }
  return r;
}

}  // namespace content
