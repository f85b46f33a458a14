// Lays rich-text runs out in lines (breaking at line breaks and, when a width is
// given, between words), then draws them aligned inside a rectangle. Sizes here are
// pixels; pieces share the baseline of their line.
#pragma once

#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/ui/Text.h"
#include "render/RichText.h"

struct ImDrawList;
struct ImFont;

namespace engine {

class FontSet;

class TextLayout {
 public:
  struct Piece {
    ImFont* font = nullptr;
    float pixels = 0.0f;
    Vec4 color{1.0f};
    std::string_view text;  // points into the runs given to layout
    float x = 0.0f;
    float width = 0.0f;
    float ascent = 0.0f;
  };
  struct Line {
    size_t first = 0, count = 0;  // pieces
    float width = 0.0f;
    float ascent = 0.0f;
    float descent = 0.0f;
  };

  // Lays out `runs` (sizes in canvas units, times `scale` pixels per unit); `max_width` in pixels,
  // 0 for no wrapping. The runs must outlive the drawing.
  void layout(const std::vector<TextRun>& runs, const FontSet& fonts, float scale, float max_width);
  // How a text was made to fit its box: the share of its size, and whether it wraps.
  struct Fit {
    float share = 1.0f;
    bool wrap = false;
    bool fits = true;  // false: not even the smallest wrapped size fits (a layout fault)
  };
  // Lays `runs` out to fit a `box` of pixels: on its own lines at full size, else smaller step by
  // step down to `shrink_limit` of it, else wrapped between words at the box's width at those same
  // sizes. The layout is left as the returned fit says (the smallest wrapped one when none fits).
  Fit layout_to_fit(const std::vector<TextRun>& runs, const FontSet& fonts, float scale, Vec2 box,
                    float shrink_limit);
  // Lays `runs` out as `fit` found for a `box` of pixels.
  void layout_as(const std::vector<TextRun>& runs, const FontSet& fonts, float scale, Vec2 box, const Fit& fit) {
    layout(runs, fonts, scale * fit.share, fit.wrap ? box.x : 0.0f);
  }
  // True when the laid-out text lies inside `box` (pixels): no line wider, and a text of more
  // than one line no taller.
  bool fits(Vec2 box) const;
  // Replaces every piece's colour by `fn` of it (pressed and greyed looks).
  template <class Fn>
  void recolor(Fn fn) {
    for (auto& p : pieces_) p.color = fn(p.color);
  }
  // Draws inside the pixel rectangle at `min` of `size`; light text gets a soft drop shadow.
  void draw(ImDrawList& list, Vec2 min, Vec2 size, TextAlign align) const;
  float width() const;
  float height() const;
  const std::vector<Line>& lines() const { return lines_; }

 private:
  void new_line(float pixels, ImFont* font);
  std::vector<Piece> pieces_;
  std::vector<Line> lines_;
};

}  // namespace engine
