// The texts a player reads in the scene files: every value of a field its class marks as a
// message (engine::FieldEntry::message; the Text widget's "text", the prizes' units), with
// its context, where it is and how the widget lays it out. The template for translators
// (po/marvane.pot) is built from these and from the code's marked texts; the fit test lays
// every one out in every language.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/SceneDescription.h"
#include "engine/ui/UiRect.h"

namespace content {

struct SceneText {
  std::string text;     // the English, as the file gives it
  std::string context;  // the message context (empty for none)
  std::string file;     // "MainMenu.json"
  std::string where;    // the object's path of names, "Canvas/Shop/Buy/Label"
  bool message = true;  // false: a widget whose text the code writes (see read_scene_texts)
  // The widget, for Text fields: its size, weight, shrink limit and the rectangles from the
  // canvas down to it (an entry without a rectangle fills its parent).
  bool widget = false;
  float font_size = 0.0f;
  bool bold = false;
  float shrink_limit = 1.0f;
  std::vector<std::optional<engine::RectDescription>> rects;
};

// Every message of the build order's scene files under `assets`, in file order; false with
// `error` set when a file cannot be read. Texts without a letter ("0", "x2") are no messages;
// `every_text_widget` adds the Text widgets without one too (message false), whose texts the code writes.
bool read_scene_texts(const std::filesystem::path& assets, std::vector<SceneText>& out, std::string& error,
                      bool every_text_widget = false);

// The texts as gettext template entries (one per text and context, with "#." lines saying
// where each is used), for xgettext's output to be joined with.
std::string template_entries(const std::vector<SceneText>& texts);

// The widget's rectangle in canvas units on a canvas of `canvas` units.
engine::Rect widget_rect(const SceneText& text, engine::Vec2 canvas);

}  // namespace content
