/*
 * Breaks styled runs into word pieces, groups them in lines and draws them. Pieces sit in one flat
 * list and each line records a range of it, so pieces must be appended in line order. Fitting
 * simply repeats the whole layout at other sizes until the result lies inside the box, and the
 * last layout is what draw uses.
 */
#include "render/TextLayout.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

#include "render/FontSet.h"

namespace engine {
namespace {

// Metrics scale linearly from the font's own size: an ascent of 15 at size 20 becomes 30 at 40
// pixels. ImGui keeps Descent negative, so descent_of flips its sign.
float ascent_of(const ImFont* f, float px) { return f->Ascent * px / f->FontSize; }
float descent_of(const ImFont* f, float px) { return -f->Descent * px / f->FontSize; }

float measure(ImFont* f, float px, std::string_view s) {
  if (s.empty()) return 0.0f;
  return f->CalcTextSizeA(px, FLT_MAX, 0.0f, s.data(), s.data() + s.size()).x;
}

ImU32 to_u32(Vec4 c) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.x, 0.0f, 1.0f), std::clamp(c.y, 0.0f, 1.0f),
                                               std::clamp(c.z, 0.0f, 1.0f), std::clamp(c.w, 0.0f, 1.0f)));
}

}  // namespace

// Taking the font's metrics up front gives a line without pieces, such as one between two line
// breaks, its height.
void TextLayout::new_line(float pixels, ImFont* font) {
  Line l;
  l.first = pieces_.size();
  if (font) {
    l.ascent = ascent_of(font, pixels);
    l.descent = descent_of(font, pixels);
  }
  lines_.push_back(l);
}

void TextLayout::layout(const std::vector<TextRun>& runs, const FontSet& fonts, float scale, float max_width) {
  pieces_.clear();
  lines_.clear();
  bool first = true;
  for (const TextRun& run : runs) {
    float px = std::max(run.size * scale, 1.0f);
    ImFont* font = fonts.pick(px, run.bold);
    // A run without a font is skipped before the first line is opened, so lines_ stays empty if no
    // run has one.
    if (!font) continue;
    if (first) {
      new_line(px, font);
      first = false;
    }
    float space = measure(font, px, " ");
    std::string_view s = run.text;
    size_t i = 0;
    while (i < s.size()) {
      if (s[i] == '\n') {
        new_line(px, font);
        ++i;
        continue;
      }
      if (s[i] == '\r') {
        ++i;
        continue;
      }
      // A word with the spaces in front of it.
      size_t start = i;
      while (i < s.size() && s[i] == ' ') ++i;
      size_t word = i;
      while (i < s.size() && s[i] != ' ' && s[i] != '\n' && s[i] != '\r') ++i;
      std::string_view spaces = s.substr(start, word - start);
      std::string_view text = s.substr(word, i - word);
      Line& line = lines_.back();
      float lead = float(spaces.size()) * space;
      float w = measure(font, px, text);
      // Only a line that already holds a piece can wrap, so a word wider than the limit stands
      // alone and sticks out. With a limit of 100, a line of 70, a space of 5 and a word of 30
      // make 105 and wrap. The half pixel absorbs rounding.
      if (max_width > 0.0f && line.count > 0 && !text.empty() && line.width + lead + w > max_width + 0.5f) {
        new_line(px, font);
        lead = 0.0f;
      }
      Line& cur = lines_.back();
      // Spaces at the start of the text or after a line break are dropped here too.
      if (cur.count == 0) lead = 0.0f;  // a wrapped line starts at its word
      Piece p{font, px, run.color, text, cur.width + lead, w, ascent_of(font, px)};
      cur.width = p.x + w;
      cur.ascent = std::max(cur.ascent, p.ascent);
      cur.descent = std::max(cur.descent, descent_of(font, px));
      pieces_.push_back(p);
      ++cur.count;
    }
  }
}

float TextLayout::width() const {
  float w = 0.0f;
  for (const auto& l : lines_) w = std::max(w, l.width);
  return w;
}

bool TextLayout::fits(Vec2 box) const {
  for (const auto& l : lines_)
    if (l.width > box.x + 0.5f) return false;
  // A single line may stand over a low rectangle, as labels always have.
  return lines_.size() <= 1 || height() <= box.y + 0.5f;
}

TextLayout::Fit TextLayout::layout_to_fit(const std::vector<TextRun>& runs, const FontSet& fonts, float scale,
                                          Vec2 box, float shrink_limit) {
  const float limit = std::clamp(shrink_limit, 0.1f, 1.0f);
  Fit fit;
  // Every unwrapped size is tried before any wrapped one. With a limit of 0.88 the shares are 1,
  // 0.95, 0.9 and 0.88: the max lands the last step on the limit, which ends the loop.
  for (bool wrap : {false, true}) {
    fit.wrap = wrap;
    for (fit.share = 1.0f;; fit.share = std::max(fit.share - 0.05f, limit)) {
      layout_as(runs, fonts, scale, box, fit);
      if (fits(box)) return fit;
      if (fit.share <= limit) break;
    }
  }
  fit.fits = false;
  return fit;
}

float TextLayout::height() const {
  float h = 0.0f;
  for (const auto& l : lines_) h += l.ascent + l.descent;
  return h;
}

void TextLayout::draw(ImDrawList& list, Vec2 min, Vec2 size, TextAlign align) const {
  // Alignments count row by row in threes, so 5 is column 2, row 1: right, middle.
  int col = static_cast<int>(align) % 3;  // 0 left, 1 centre, 2 right
  int row = static_cast<int>(align) / 3;  // 0 top, 1 middle, 2 bottom
  float total = height();
  float y = row == 0 ? min.y : (row == 1 ? min.y + (size.y - total) * 0.5f : min.y + size.y - total);
  for (const Line& line : lines_) {
    float x = col == 0 ? min.x : (col == 1 ? min.x + (size.x - line.width) * 0.5f : min.x + size.x - line.width);
    float baseline = y + line.ascent;
    for (size_t i = line.first; i < line.first + line.count; ++i) {
      const Piece& p = pieces_[i];
      if (p.text.empty()) continue;
      // AddText wants the top left corner, so each piece hangs from the shared baseline by its own
      // ascent: in a line with ascent 30, a piece with 18 starts 12 lower.
      ImVec2 at(x + p.x, baseline - p.ascent);
      float lum = 0.3f * p.color.x + 0.59f * p.color.y + 0.11f * p.color.z;
      // White has a brightness of 1 and gets a shadow; pure green has 0.59 and does not. The
      // shadow is drawn first to lie underneath.
      if (lum > 0.6f && p.color.w > 0.3f) {
        float off = std::max(1.0f, p.pixels * 0.05f);
        list.AddText(p.font, p.pixels, ImVec2(at.x, at.y + off), to_u32(Vec4(0.02f, 0.04f, 0.1f, 0.3f * p.color.w)),
                     p.text.data(), p.text.data() + p.text.size());
      }
      list.AddText(p.font, p.pixels, at, to_u32(p.color), p.text.data(), p.text.data() + p.text.size());
    }
    y += line.ascent + line.descent;
  }
}

}  // namespace engine
