// The rich text of Text widgets: <size=N>..</size> (canvas units), <color=#RRGGBB,
// #RRGGBBAA or a name>..</color>, <b>..</b>, and line breaks. Tags nest; anything
// that is not a known tag is shown as written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

// A piece of text drawn in one style; `text` may hold line breaks.
struct TextRun {
  std::string text;
  float size = 32.0f;
  Vec4 color{1.0f};
  bool bold = false;
};

// Splits `text` into runs, starting from the widget's own size, colour and weight.
std::vector<TextRun> parse_rich_text(std::string_view text, float size, Vec4 color, bool bold);

// "#RRGGBB", "#RRGGBBAA" or one of red, green, yellow, white, black, blue, orange, grey (the
// game's palette shades); nullopt for anything else.
std::optional<Vec4> parse_color(std::string_view text);

}  // namespace engine
