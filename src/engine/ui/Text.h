// A text widget. The text may carry the rich-text tags <size=N>...</size> and
// <color=#RRGGBB or name>...</color>, and line breaks. It wraps between words at its
// rectangle's width and shrinks (down to `shrink_limit` of its size) when it still does
// not fit. A text a scene file gives is a message: the file's English is kept as
// `source` and the widget shows its translation, again after each language switch.
#pragma once

#include <string>
#include <string_view>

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
  // The smallest share of font_size the text may shrink to so that it fits its rectangle.
  float shrink_limit = 1.0f;
};

class Text : public Component, public TextDef {
 public:
  Text() : Component(DataOnly{}) {}
  explicit Text(const TextDef& def) : Component(DataOnly{}), TextDef(def) {}
  const FieldTable* fields() const override;

  // The English message this widget shows translated (empty: `text` is shown as written),
  // and the message's context (tells apart equal English texts that translate differently).
  std::string source;
  std::string context;
  // Shows `english` translated, now and after each language switch (a message of the catalogue).
  void show_message(std::string_view english, std::string_view message_context = {});
  // Shows the current translation of `source`.
  void translate();
  // After a language switch: shows the new translation, unless code has written a text of
  // its own since the last one was shown.
  void retranslate();

 private:
  std::string shown_;  // the translation last shown
};

}  // namespace engine
