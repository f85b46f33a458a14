/*
 * Turns marked-up text into a flat list of styled runs in one scan from left to right.
 * parse_rich_text() keeps a stack of sizes, a stack of colours and a depth count for bold, and
 * gathers characters in a buffer that becomes a run when a recognised tag is about to change the
 * style. Each style closes on its own, so tags may overlap as well as nest. A value that does not
 * parse makes its tag plain text instead of an error.
 */
#include "render/RichText.h"

#include <charconv>
#include <cstdint>

namespace engine {
namespace {

Vec4 hex(uint32_t rgb) {
  return Vec4(float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f, float(rgb & 0xff) / 255.0f, 1.0f);
}

std::string_view trim_quotes(std::string_view s) {
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) return s.substr(1, s.size() - 2);
  return s;
}

std::optional<float> parse_number(std::string_view s) {
  // "<size=20 >" is written with a blank before the bracket; blanks around the value do not count.
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  float v = 0.0f;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The number has to fill the whole string and be above zero, so "20px", "0" and "-4" are refused
  // and their tag is shown as text.
  if (ec != std::errc() || ptr != s.data() + s.size() || v <= 0.0f) return std::nullopt;
  return v;
}

}  // namespace

std::optional<Vec4> parse_color(std::string_view s) {
  s = trim_quotes(s);
  if (!s.empty() && s[0] == '#') {
    std::string_view digits = s.substr(1);
    if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
    uint32_t v = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
    if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
    if (digits.size() == 6) return hex(v);
    // With eight digits the alpha is the lowest byte: #FF000080 shifts down to FF0000 for the
    // colour and leaves 0x80, 128 / 255 or about 0.5, for w.
    Vec4 c = hex(v >> 8);
    c.w = float(v & 0xff) / 255.0f;
    return c;
  }
  struct Named {
    std::string_view name;
    uint32_t rgb;
  };
  static constexpr Named kNamed[] = {{"red", 0xE5484D},   {"green", 0x3DDC84}, {"yellow", 0xFFC83D},
                                     {"white", 0xFFFFFF}, {"black", 0x000000}, {"blue", 0x2F6BFF},
                                     {"orange", 0xFF9A3D}, {"grey", 0x9AA3B2},  {"gray", 0x9AA3B2}};
  for (const auto& n : kNamed)
    if (n.name == s) return hex(n.rgb);
  return std::nullopt;
}

std::vector<TextRun> parse_rich_text(std::string_view text, float size, Vec4 color, bool bold) {
  std::vector<TextRun> runs;
  // The first entry is the widget's own style. The closing tags pop only while more than one entry
  // is left, so back() is valid throughout.
  std::vector<float> sizes{size};
  std::vector<Vec4> colors{color};
  int bold_depth = 0;
  std::string current;
  // Has to run before a stack or the bold depth changes, because it reads the style in force for
  // the text gathered so far. An empty buffer adds no run, so "<b></b>" yields nothing.
  auto flush = [&] {
    if (current.empty()) return;
    runs.push_back({std::move(current), sizes.back(), colors.back(), bold || bold_depth > 0});
    current.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    char ch = text[i];
    if (ch == '<') {
      size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos) {
        std::string_view tag = text.substr(i + 1, close - i - 1);
        bool known = true;
        if (tag.starts_with("size=")) {
          if (auto v = parse_number(trim_quotes(tag.substr(5)))) {
            flush();
            sizes.push_back(*v);
          } else {
            known = false;
          }
        } else if (tag.starts_with("color=")) {
          if (auto c = parse_color(tag.substr(6))) {
            flush();
            colors.push_back(*c);
          } else {
            known = false;
          }
        } else if (tag == "/size" && sizes.size() > 1) {
          flush();
          sizes.pop_back();
        } else if (tag == "/color" && colors.size() > 1) {
          flush();
          colors.pop_back();
        } else if (tag == "b") {
          flush();
          ++bold_depth;
        } else if (tag == "/b" && bold_depth > 0) {
          flush();
          --bold_depth;
        } else {
          known = false;
        }
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    // An unknown tag gives up only its "<" here and the scan goes on right behind it. In "a<b<b>x"
    // the first candidate "b<b" fails, yet the real <b> inside it is still found.
    current += ch;
    ++i;
  }
  flush();
  return runs;
}

}  // namespace engine
