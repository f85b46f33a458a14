// Rich-text tags of Text widgets.
#include <gtest/gtest.h>

#include "render/RichText.h"

namespace {

using engine::Vec4;

// One expected stretch of text with the complete style in force there, including the values it
// inherits from the widget.
struct RunExpect {
  std::string text;
  float size;
  Vec4 color;
  bool bold;
};

struct RichCase {
  const char* name;
  std::string source;
  std::vector<RunExpect> runs;
};

const Vec4 kWhite{1.0f};
// The named yellow is a palette shade, not pure (1, 1, 0): 0xC8 is 200, so green is about 0.78.
const Vec4 kYellow{1.0f, 0xC8 / 255.0f, 0x3D / 255.0f, 1.0f};
// Serves for both the name "red" and the code #E5484D, so the two spellings are held to the same
// colour.
const Vec4 kRed{0xE5 / 255.0f, 0x48 / 255.0f, 0x4D / 255.0f, 1.0f};

class RichTextTest : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextTest, SplitsIntoStyledRuns) {
  const auto& c = GetParam();
  // The widget's own style is size 30, white and not bold; text outside any tag must come back
  // with exactly this.
  auto runs = engine::parse_rich_text(c.source, 30.0f, kWhite, false);
  // Stops here on a mismatch, since the loop indexes both lists together.
  ASSERT_EQ(runs.size(), c.runs.size()) << c.name;
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].text, c.runs[i].text) << c.name << " run " << i;
    EXPECT_FLOAT_EQ(runs[i].size, c.runs[i].size) << c.name << " run " << i;
    // One step of an 8-bit channel is about 0.0039, so the tolerance of 0.001 catches a colour
    // that is off by even one.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(runs[i].color[k], c.runs[i].color[k], 1e-3f) << c.name << " run " << i;
    EXPECT_EQ(runs[i].bold, c.runs[i].bold) << c.name << " run " << i;
  }
}

// Closing a tag returns to the style around it: in "nested", c is white again but still size 50,
// because only the colour was closed. Tags that are unknown, malformed or unmatched stay in the
// text as written, and do not split the run they stand in.
INSTANTIATE_TEST_SUITE_P(
    Tags, RichTextTest,
    ::testing::Values(
        RichCase{"plain", "LEVEL 12", {{"LEVEL 12", 30, kWhite, false}}},
        RichCase{"size", "A<size=60>B</size>C", {{"A", 30, kWhite, false}, {"B", 60, kWhite, false}, {"C", 30, kWhite, false}}},
        RichCase{"size_with_blank", "<size=20 >%0</size>", {{"%0", 20, kWhite, false}}},  // the completion text
        RichCase{"named_colour", "<color=yellow>120</color> coins", {{"120", 30, kYellow, false}, {" coins", 30, kWhite, false}}},
        RichCase{"hex_colour", "<color=#E5484D>FAIL</color>", {{"FAIL", 30, kRed, false}}},
        RichCase{"hex_with_alpha", "<color=#FFFFFF80>x</color>", {{"x", 30, {1, 1, 1, 128 / 255.0f}, false}}},
        RichCase{"quoted_colour", "<color=\"red\">x</color>", {{"x", 30, kRed, false}}},
        RichCase{"nested", "<size=50><color=red>a<b>b</b></color>c</size>",
                 {{"a", 50, kRed, false}, {"b", 50, kRed, true}, {"c", 50, kWhite, false}}},
        RichCase{"line_breaks_kept", "one\ntwo", {{"one\ntwo", 30, kWhite, false}}},
        RichCase{"unknown_tag_is_text", "<i>x</i> <3", {{"<i>x</i> <3", 30, kWhite, false}}},
        RichCase{"bad_values_are_text", "<size=big>x<color=#12>y", {{"<size=big>x<color=#12>y", 30, kWhite, false}}},
        RichCase{"unmatched_close_is_text", "a</color>", {{"a</color>", 30, kWhite, false}}},
        RichCase{"empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// An unknown name gives an empty result, as do codes with non-hex digits or seven digits; the
// codes accepted above have six or eight.
TEST(ColorNameTest, KnowsThePaletteNamesAndRejectsOthers) {
  for (const char* name : {"red", "green", "yellow", "white", "black", "blue", "orange"})
    EXPECT_TRUE(engine::parse_color(name).has_value()) << name;
  EXPECT_FALSE(engine::parse_color("purple").has_value());
  EXPECT_FALSE(engine::parse_color("#GGGGGG").has_value());
  EXPECT_FALSE(engine::parse_color("#1234567").has_value());
}

}  // namespace
