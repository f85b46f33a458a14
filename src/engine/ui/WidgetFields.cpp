// The field tables of the data-only widgets, in one place as they have no other source.
#include "engine/FieldTable.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiClip.h"
#include "engine/ui/UiOutline.h"
#include "engine/ui/UiRect.h"
#include "engine/text/Messages.h"

namespace engine {

// The table is built on the first call and shared by every UiRect, so it holds member pointers and
// no object's values. The scene's "position" is the member anchored_position. As size is added to
// the anchors' span, anchors 0 and 1 with size -20 leave 10 units of margin on each side when
// centred, as stretch(10) sets it.
const FieldTable* UiRect::fields() const {
  using T = UiRect;
  static const FieldTable table("UiRect", {
                                              FieldTable::field<T>("anchor_min", &UiRectDef::anchor_min),
                                              FieldTable::field<T>("anchor_max", &UiRectDef::anchor_max),
                                              FieldTable::field<T>("pivot", &UiRectDef::pivot),
                                              FieldTable::field<T>("position", &UiRectDef::anchored_position),
                                              FieldTable::field<T>("size", &UiRectDef::size),
                                          });
  return &table;
}

const FieldTable* Canvas::fields() const {
  static const FieldTable table("Canvas", {FieldTable::field<Canvas>("sort_order", &CanvasDef::sort_order)});
  return &table;
}

const FieldTable* Image::fields() const {
  using T = Image;
  // The fill names stand in the order of ImageFill's enumerators; keep both lists in step when
  // adding one.
  static const FieldTable table(
      "Image", {
                   FieldTable::field<T>("color", &ImageDef::color),
                   FieldTable::picture<T>("picture", &ImageDef::picture),
                   FieldTable::choice<T>("fill", &ImageDef::fill, {"none", "horizontal", "radial"}),
                   FieldTable::custom("fill_amount", FieldType::Float,
                                      [](Component& c, const FieldInput& in) {
                                        // Goes through the setter because the member is private
                                        // and must stay within 0..1: a scene's 1.5 is stored as 1.
                                        static_cast<Image&>(c).set_fill_amount(std::get<float>(in.data));
                                      }),
                   FieldTable::field<T>("corner_radius", &ImageDef::corner_radius),
                   FieldTable::field<T>("blocks_pointer", &ImageDef::blocks_pointer),
               });
  return &table;
}

// The corner points have no field, as code sets them; an outline that only a scene describes draws
// nothing until then.
const FieldTable* UiOutline::fields() const {
  using T = UiOutline;
  static const FieldTable table("UiOutline", {
                                                 FieldTable::field<T>("color", &UiOutlineDef::color),
                                                 FieldTable::field<T>("thickness", &UiOutlineDef::thickness),
                                             });
  return &table;
}

const FieldTable* Text::fields() const {
  using T = Text;
  // "text" and "context" may arrive in either order, as each setter translates again. With the
  // context first, source is still empty and translate does nothing; the text then finds the
  // context in place. The align names follow the order of TextAlign's enumerators.
  static const FieldTable table("Text", {
                                            FieldTable::message("text", {},
                                                                [](Component& c, const std::string& v) {
                                                                  auto& t = static_cast<Text&>(c);
                                                                  t.source = v;
                                                                  t.translate();
                                                                }),
                                            FieldTable::custom("context", FieldType::Text,
                                                               [](Component& c, const FieldInput& in) {
                                                                 auto& t = static_cast<Text&>(c);
                                                                 t.context = std::get<std::string>(in.data);
                                                                 t.translate();
                                                               }),
                                            FieldTable::field<T>("font_size", &TextDef::font_size),
                                            FieldTable::field<T>("color", &TextDef::color),
                                            FieldTable::choice<T>("align", &TextDef::align,
                                                                  {"top_left", "top", "top_right", "left", "center",
                                                                   "right", "bottom_left", "bottom", "bottom_right"}),
                                            FieldTable::field<T>("bold", &TextDef::bold),
                                            FieldTable::field<T>("blocks_pointer", &TextDef::blocks_pointer),
                                            FieldTable::field<T>("shrink_limit", &TextDef::shrink_limit),
                                        });
  return &table;
}

void Text::show_message(std::string_view english, std::string_view message_context) {
  source = english;
  context = message_context;
  translate();
  // translate leaves the text alone when source is empty, so without this an empty message would
  // keep the previous one on screen.
  if (source.empty()) text.clear();
}

// An empty source means the text is shown as written, so it is left untouched. Otherwise the
// result goes into both shown_ and text, and their equality is what later tells retranslate that
// no code has replaced the text.
void Text::translate() {
  if (source.empty()) return;
  shown_ = tr(context, source);
  text = shown_;
}

void Text::retranslate() {
  // If the widget showed "Coins" and code then wrote "Coins: 12", text differs from shown_ and is
  // kept through the language switch. Code that writes exactly the shown translation can't be told
  // apart, so that text is translated again.
  if (!source.empty() && text == shown_) translate();
}

}  // namespace engine
