// Small builders for the widgets every scene uses, in the game's look: navy cards,
// white text, round icon buttons. Sizes and positions are canvas units (1280x720).
#pragma once

#include <string>

#include "engine/Math.h"

namespace engine {
class Engine;
class SceneObject;
class Button;
}  // namespace engine

namespace content {

namespace palette {
inline constexpr engine::Vec4 kNavy{0x1B / 255.0f, 0x2A / 255.0f, 0x4A / 255.0f, 1.0f};
inline constexpr engine::Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Vec4 kYellow{1.0f, 0xC8 / 255.0f, 0x3D / 255.0f, 1.0f};
inline constexpr engine::Vec4 kGreen{0x3D / 255.0f, 0xDC / 255.0f, 0x84 / 255.0f, 1.0f};
inline constexpr engine::Vec4 kRed{0xE5 / 255.0f, 0x48 / 255.0f, 0x4D / 255.0f, 1.0f};
inline constexpr engine::Vec4 kBackdrop{0.0f, 0.0f, 0.0f, 0.55f};
}  // namespace palette

// A root object with a Canvas.
engine::SceneObject& make_canvas(engine::Engine& engine, const std::string& name, int sort_order = 0);
// A rectangle placed at `anchor` of its parent (0..1 from the top-left), offset by `position`, `size` big.
engine::SceneObject& make_rect(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                               engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size);
// A rounded card (an Image that blocks the pointer).
engine::SceneObject& make_panel(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                                engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                                engine::Vec4 color = palette::kNavy, float radius = 24.0f);
// A full-screen dimmed backdrop that blocks touches to what lies under it.
engine::SceneObject& make_backdrop(engine::Engine& engine, engine::SceneObject& parent, const std::string& name);
// A text label filling a rectangle.
engine::SceneObject& make_text(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                               const std::string& text, engine::Vec2 anchor, engine::Vec2 position,
                               engine::Vec2 size, float font_size, engine::Vec4 color = palette::kWhite,
                               bool bold = false);
// A round icon button with a label below it; the object is named `name` (the command word it sends).
engine::Button& make_icon_button(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                                 const std::string& label, const std::string& picture, engine::Vec2 anchor,
                                 engine::Vec2 position, float diameter = 104.0f,
                                 engine::Vec4 color = palette::kYellow);
// A wide rounded button with a text face.
engine::Button& make_text_button(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                                 const std::string& label, engine::Vec2 anchor, engine::Vec2 position,
                                 engine::Vec2 size, engine::Vec4 color = palette::kGreen);

}  // namespace content
