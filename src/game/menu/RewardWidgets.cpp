/*
 * Builds menu widgets in layers: rect creates and places an object, image and text each add one
 * component to such an object, and icon_button and modal_panel combine those. Each call creates
 * new objects under the given parent, so calling a builder twice gives two widgets. The references
 * returned let the caller adjust the result further.
 */
#include "game/menu/RewardWidgets.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace game::widgets {

using engine::Vec2;
using engine::Vec4;

engine::SceneObject& rect(engine::Engine& engine, engine::SceneObject& parent, const std::string& name, Vec2 anchor,
                          Vec2 position, Vec2 size) {
  auto& o = engine.create_object(name, &parent);
  o.add_component<engine::UiRect>().place(anchor, position, size);
  return o;
}

engine::Image& image(engine::Engine& engine, engine::SceneObject& parent, const std::string& name, Vec2 anchor,
                     Vec2 position, Vec2 size, Vec4 color, float radius, const std::string& picture) {
  auto& o = rect(engine, parent, name, anchor, position, size);
  auto& img = o.add_component<engine::Image>();
  img.color = color;
  img.corner_radius = radius;
  img.picture = picture;
  return img;
}

engine::Text& text(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                   const std::string& value, Vec2 anchor, Vec2 position, Vec2 size, float font_size, Vec4 color,
                   bool bold) {
  auto& o = rect(engine, parent, name, anchor, position, size);
  auto& t = o.add_component<engine::Text>();
  t.text = value;
  t.font_size = font_size;
  t.color = color;
  t.bold = bold;
  return t;
}

engine::Button& icon_button(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                            const std::string& label, const std::string& picture, Vec2 anchor, Vec2 position,
                            float diameter, Vec4 color) {
  // Half the diameter as corner radius makes the square a circle: 80 units across gives a radius
  // of 40.
  auto& face = image(engine, parent, name, anchor, position, Vec2(diameter), color, diameter * 0.5f);
  auto& o = face.object();
  auto& icon = image(engine, o, name + "Icon", Vec2(0.5f), Vec2(0.0f), Vec2(diameter * 0.6f), kNavy, 0.0f, picture);
  // The icon lies over the face, and the Button component sits on the face, so the icon must let
  // presses through.
  icon.blocks_pointer = false;
  if (!label.empty()) {
    auto& t = text(engine, o, name + "Label", label, Vec2(0.5f, 1.0f), Vec2(0.0f, 8.0f), Vec2(diameter * 1.7f, 30.0f),
                   kLabelSize, kWhite, true);
    // The rectangle was placed with its pivot at the anchor, its own bottom edge, which would lay
    // the label over the face. Moving the pivot to the top edge puts the text 8 units under it.
    t.object().get_component<engine::UiRect>()->pivot = Vec2(0.5f, 0.0f);  // hangs below the button
  }
  return o.add_component<engine::Button>();
}

engine::SceneObject& modal_panel(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                                 const std::string& title, Vec2 card_size) {
  auto& backdrop = engine.create_object(name, &parent);
  backdrop.add_component<engine::UiRect>().stretch();
  backdrop.add_component<engine::Image>().color = kBackdrop;
  // Created before anything else under the backdrop, which keeps the card its first child.
  auto& card = image(engine, backdrop, "Card", Vec2(0.5f), Vec2(0.0f), card_size, kNavy, 28.0f).object();
  // The title is 48 units narrower than the card and centred, so a 600 wide card leaves 24 units
  // free on each side. An empty title creates no text object.
  if (!title.empty())
    text(engine, card, name + "Title", title, Vec2(0.5f, 0.0f), Vec2(0.0f, 28.0f), Vec2(card_size.x - 48.0f, 80.0f),
         kTitleSize, kWhite, true);
  return card;
}

}  // namespace game::widgets
