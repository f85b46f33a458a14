// A text widget. The text may carry the rich-text tags <size=N>...</size> and
// <color=#RRGGBB or name>...</color>, and line breaks.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// What a text widget shows and how; the defaults draw white, centred, 32 units high.
struct TextDef {
  std::string text;
  float font_size = 32.0f;  // canvas units (720 tall)
  Vec4 color{1.0f};
  TextAlign align = TextAlign::Center;
  bool bold = false;
  // Texts let touches through unless this is set.
  bool blocks_pointer = false;
};

class Text : public Component, public TextDef {
 public:
  Text() : Component(DataOnly{}) {}
  explicit Text(const TextDef& def) : Component(DataOnly{}), TextDef(def) {}
  const FieldTable* fields() const override;
};

}  // namespace engine
