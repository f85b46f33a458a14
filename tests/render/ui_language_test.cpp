// Text in the player's language, drawn for real: the glyphs follow the language, a character
// the font lacks draws as the replacement with one log line, and a long word shrinks into its
// rectangle instead of spilling out.
#include <imgui.h>

#include "RenderTestKit.h"
#include "engine/Log.h"
#include "engine/host/ProgramFile.h"
#include "engine/text/Messages.h"
#include "engine/text/Retranslate.h"
#include "render/FontSet.h"
#include "render/UiRenderer.h"

namespace {

using namespace rtk;

class UiLanguageTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    engine::Messages::set_folder(
        (engine::program_file().parent_path() / "../share/locale").lexically_normal());
  }
  void TearDown() override {
    engine::Messages::set_language("en");
    RenderTest::TearDown();
  }
  // A dark canvas, so that white text is the only light there is.
  engine::SceneObject& dark_canvas() {
    auto& cv = canvas();
    widget(cv, "Backdrop", {0, 0}, {1280, 720}).add_component<engine::Image>().color = Vec4(0.1f, 0.15f, 0.3f, 1.0f);
    return cv;
  }
  engine::Text& text(engine::SceneObject& parent, const char* name, Vec2 min, Vec2 size, float font) {
    auto& t = widget(parent, name, min, size).add_component<engine::Text>();
    t.font_size = font;
    t.bold = true;
    return t;
  }
  // Whether the raster for text of `pixels` holds `c` (the small rasters hold whole blocks).
  bool font_has(char32_t c, float pixels = 32.0f) {
    const ImFont* f = window_->ui_renderer()->fonts().pick(pixels, true);
    return f && f->FindGlyphNoFallback(static_cast<ImWchar>(c));
  }
  static bool ink(Vec3 c) { return Frame::luma(c) > 0.6f; }
};

TEST_F(UiLanguageTest, ASwitchToRussianRewritesTheTextAndBringsItsGlyphs) {
  auto& cv = dark_canvas();
  auto& label = text(cv, "Play", {100, 100}, {1000, 200}, 80);
  label.show_message("PLAY");
  frame();
  EXPECT_FALSE(font_has(U'Ж'));
  engine::LogCapture log;
  ASSERT_EQ(engine::Messages::set_language("ru"), "ru");
  engine::retranslate(*engine_);
  EXPECT_EQ(label.text, "ИГРАТЬ");
  Frame f = frame();
  EXPECT_TRUE(font_has(U'Ж'));
  EXPECT_TRUE(font_has(U'Ж', 10.0f));
  EXPECT_TRUE(font_has(U'Ё', 10.0f));  // the whole block, for dates and names the messages do not use
  EXPECT_FALSE(log.contains("no glyph"));
  EXPECT_GT(f.share(int(px(100)), int(px(100)), int(px(1100)), int(px(300)), ink), 0.02f);
}

TEST_F(UiLanguageTest, ACharacterTheFontLacksDrawsAsTheReplacementWithOneLogLine) {
  auto& cv = dark_canvas();
  auto& label = text(cv, "Label", {100, 100}, {1000, 200}, 80);
  label.text = "A\u4E2DB";  // a Han character: not in DejaVu Sans
  engine::LogCapture log;
  frame();
  Frame f = frame();
  EXPECT_EQ(log.count("no glyph for U+4E2D"), 1);
  const float lacking = f.share(int(px(100)), int(px(100)), int(px(1100)), int(px(300)), ink);
  EXPECT_GT(lacking, 0.01f);
  // It draws exactly as the replacement character itself, which logs nothing.
  label.text = "A\uFFFDB";
  EXPECT_EQ(frame().share(int(px(100)), int(px(100)), int(px(1100)), int(px(300)), ink), lacking);
  EXPECT_EQ(log.count("no glyph"), 1);
  // The fonts' glyph index ends at the highest character in use, not at U+FFFD.
  for (float pixels : {10.0f, 200.0f})
    EXPECT_LT(window_->ui_renderer()->fonts().pick(pixels, true)->IndexLookup.Size, 0x3000) << pixels;
}

TEST_F(UiLanguageTest, ALongWordShrinksIntoItsRectangleWithinItsLimit) {
  struct Case {
    float shrink_limit;
    bool spills;
  };
  for (const Case& c : {Case{1.0f, true}, Case{0.5f, false}}) {
    open(kWidth, kHeight);
    if (IsSkipped()) return;
    auto& cv = dark_canvas();
    auto& t = text(cv, "Buy", {440, 300}, {400, 120}, 80);
    t.text = "ÜBERSPRINGEN";
    t.shrink_limit = c.shrink_limit;
    Frame f = frame();
    const float outside = f.share(0, int(px(300)), int(px(430)), int(px(420)), ink) +
                          f.share(int(px(850)), int(px(300)), int(px(1280)), int(px(420)), ink);
    EXPECT_EQ(outside > 0.0f, c.spills) << "limit " << c.shrink_limit;
  }
}

}  // namespace
