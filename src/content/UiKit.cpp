/*
 * Assembles UI widgets from scene objects and components, each helper adding to a simpler one: a
 * panel is a rectangle with an image, and a button is a panel with child objects and a Button
 * component. A canvas is created without a parent, and the other helpers attach their object to
 * the parent they are given. Most return the new object so that callers can nest further widgets
 * in it, while the button helpers return the Button component.
 */
#include "content/UiKit.h"

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace content {

using engine::Vec2;
using engine::Vec4;

engine::SceneObject& make_canvas(engine::Engine& engine, const std::string& name, int sort_order) {
  auto& o = engine.create_object(name);
  o.add_component<engine::Canvas>().sort_order = sort_order;
  return o;
}

engine::SceneObject& make_rect(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                               Vec2 anchor, Vec2 position, Vec2 size) {
  auto& o = engine.create_object(name, &parent);
  o.add_component<engine::UiRect>().place(anchor, position, size);
  return o;
}

engine::SceneObject& make_panel(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                                Vec2 anchor, Vec2 position, Vec2 size, Vec4 color, float radius) {
  auto& o = make_rect(engine, parent, name, anchor, position, size);
  auto& img = o.add_component<engine::Image>();
  img.color = color;
  img.corner_radius = radius;
  return o;
}

engine::SceneObject& make_backdrop(engine::Engine& engine, engine::SceneObject& parent, const std::string& name) {
  auto& o = engine.create_object(name, &parent);
  // Stretches instead of being placed, so it needs no anchor or size from the caller.
  o.add_component<engine::UiRect>().stretch();
  o.add_component<engine::Image>().color = palette::kBackdrop;
  return o;
}

engine::SceneObject& make_text(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                               const std::string& text, Vec2 anchor, Vec2 position, Vec2 size, float font_size,
                               Vec4 color, bool bold) {
  auto& o = make_rect(engine, parent, name, anchor, position, size);
  auto& t = o.add_component<engine::Text>();
  t.text = text;
  t.font_size = font_size;
  t.color = color;
  t.bold = bold;
  return o;
}

// Builds a round panel with a centred icon child and, unless `label` is empty, a text child. The
// children's names derive from `name`: "Play" gives "PlayIcon" and "PlayLabel".
engine::Button& make_icon_button(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                                 const std::string& label, const std::string& picture, Vec2 anchor, Vec2 position,
                                 float diameter, Vec4 color) {
  // A corner radius of half the side turns the square into a circle: the default diameter of 104
  // gives a radius of 52 and an icon about 62 units wide.
  auto& o = make_panel(engine, parent, name, anchor, position, Vec2(diameter), color, diameter * 0.5f);
  auto& icon = make_rect(engine, o, name + "Icon", Vec2(0.5f), Vec2(0.0f), Vec2(diameter * 0.6f));
  auto& img = icon.add_component<engine::Image>();
  img.picture = picture;
  img.color = palette::kNavy;
  // The icon lies over the button's own image, so it must let the pointer through for the press to
  // reach the button.
  img.blocks_pointer = false;
  if (!label.empty()) {
    // Anchored to the middle of the button's bottom edge and moved 6 units down. The box is 1.6
    // diameters wide, so a caption may be wider than the circle.
    auto& text = make_text(engine, o, name + "Label", label, Vec2(0.5f, 1.0f), Vec2(0.0f, 6.0f),
                           Vec2(diameter * 1.6f, 30.0f), 22.0f, palette::kWhite, true);
    // With the pivot at the top centre, the offset applies to the label's top edge and the text
    // stays clear of the circle.
    text.get_component<engine::UiRect>()->pivot = Vec2(0.5f, 0.0f);  // hang below the button
  }
  return o.add_component<engine::Button>();
}

// Radius and font size both follow the height: a button 80 units high gets fully rounded ends of
// radius 40 and 36-unit text. The label's rectangle is as large as the button and centred on it.
engine::Button& make_text_button(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                                 const std::string& label, Vec2 anchor, Vec2 position, Vec2 size, Vec4 color) {
  auto& o = make_panel(engine, parent, name, anchor, position, size, color, size.y * 0.5f);
  make_text(engine, o, name + "Label", label, Vec2(0.5f), Vec2(0.0f), size, size.y * 0.45f, palette::kNavy, true);
  return o.add_component<engine::Button>();
}

}  // namespace content
