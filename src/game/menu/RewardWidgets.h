// Widget builders for the menu's code-built daily calendar, in the look of the scene files'
// prototypes: navy cards over a dimmed backdrop, white capitals for titles, round yellow icon
// buttons with labels below.
// Sizes and positions are canvas units (1280x720, origin top-left, y down).
#pragma once

#include <string>

#include "engine/Math.h"

namespace engine {
class Button;
class Engine;
class Image;
class SceneObject;
class Text;
}  // namespace engine

namespace game::widgets {

inline constexpr engine::Vec4 kNavy{0x1B / 255.0f, 0x2A / 255.0f, 0x4A / 255.0f, 1.0f};
inline constexpr engine::Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Vec4 kYellow{1.0f, 0xC8 / 255.0f, 0x3D / 255.0f, 1.0f};
inline constexpr engine::Vec4 kGreen{0x3D / 255.0f, 0xDC / 255.0f, 0x84 / 255.0f, 1.0f};
inline constexpr engine::Vec4 kBackdrop{0.0f, 0.0f, 0.0f, 0.6f};
// Font sizes: titles, body, small labels.
inline constexpr float kTitleSize = 64.0f;
inline constexpr float kBodySize = 34.0f;
inline constexpr float kLabelSize = 22.0f;

// An object under `parent` placed at `anchor` (0..1 of the parent), its pivot there, offset by `position`.
engine::SceneObject& rect(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                          engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size);
// A rounded image that blocks the pointer (`picture` empty: a plain card).
engine::Image& image(engine::Engine& engine, engine::SceneObject& parent, const std::string& name, engine::Vec2 anchor,
                     engine::Vec2 position, engine::Vec2 size, engine::Vec4 color, float radius = 0.0f,
                     const std::string& picture = {});
// A text label filling its rectangle.
engine::Text& text(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                   const std::string& value, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                   float font_size, engine::Vec4 color = kWhite, bool bold = false);
// A round icon button named `name` (the command word it sends) with `label` below it.
engine::Button& icon_button(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                            const std::string& label, const std::string& picture, engine::Vec2 anchor,
                            engine::Vec2 position, float diameter, engine::Vec4 color = kYellow);
// A panel: a full-screen dimmed backdrop named `name` that blocks the pointer, holding
// a centred rounded navy card ("Card", its first child) with `title` in large capitals.
// Returns the card; the backdrop is its parent.
engine::SceneObject& modal_panel(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                                 const std::string& title, engine::Vec2 card_size);

}  // namespace game::widgets
