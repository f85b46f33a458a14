// Canvases drawn for real and judged by pixel statistics: fills, text, clipping, button looks.
#include <SDL2/SDL.h>

#include "RenderTestKit.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiClip.h"
#include "render/UiRenderer.h"

namespace {

using namespace rtk;

// Tests lay out widgets in canvas units on a 1280 by 720 plan, call frame() to draw them, then
// sample the returned Frame at the same places, with px() turning units into pixels. Whatever a
// test sets on a component has to be set before frame(), because the Frame is a picture of that
// moment. Most checks compare the share of matching pixels with a loose bound, since edges blend;
// an exact zero is asked for where not one pixel may match.
const Vec4 kNavy{0x1B / 255.0f, 0x2A / 255.0f, 0x4A / 255.0f, 1.0f};
// About (0.24, 0.86, 0.52). Its green channel lies far from kNavy's 0.16, so a pixel of one does
// not count as the other when cover() matches colours.
const Vec4 kGreen{0x3D / 255.0f, 0xDC / 255.0f, 0x84 / 255.0f, 1.0f};

// The helpers return the component they add, so a test can go on setting fields such as bold,
// picture or fill on it until it draws the frame.
class UiRenderTest : public RenderTest {
 protected:
  // `min` is the top left corner relative to the parent, in canvas units: a child at {100, 100} of
  // a parent at {100, 100} lands at {200, 200}.
  engine::Image& image(engine::SceneObject& parent, const char* name, Vec2 min, Vec2 size, Vec4 color,
                       float radius = 0.0f) {
    auto& img = widget(parent, name, min, size).add_component<engine::Image>();
    img.color = color;
    img.corner_radius = radius;
    return img;
  }
  engine::Text& text(engine::SceneObject& parent, const char* name, Vec2 min, Vec2 size, std::string s, float font) {
    auto& t = widget(parent, name, min, size).add_component<engine::Text>();
    t.text = std::move(s);
    t.font_size = font;
    return t;
  }
  // Share of the pixels in a canvas rectangle that match `color`.
  float cover(const Frame& f, Vec2 min, Vec2 size, Vec3 color) {
    // The rectangle is drawn in by one pixel on each side, so a border pixel blended with the
    // background does not lower the share of a fully covered image.
    return f.share(int(px(min.x)) + 1, int(px(min.y)) + 1, int(px(min.x + size.x)) - 1, int(px(min.y + size.y)) - 1,
                   [&](Vec3 c) { return near_color(c, color); });
  }
};

struct FillCase {
  const char* name;
  engine::ImageFill fill;
  float amount;
  float radius;  // corner radius; a full radius makes the radial case a disc
};

// UiRenderTest is a plain fixture, so the parameter interface is mixed in beside it to let TEST_P
// use its helpers.
class FillTest : public UiRenderTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, FilledImageCoversAboutItsFillShare) {
  const FillCase& c = GetParam();
  auto& cv = canvas();
  image(cv, "Panel", {100, 100}, {600, 400}, kNavy);
  Vec2 min{200, 200}, size{400, 200};
  // The radial cases need a square: with side 200 and radius 100 the rounded corners meet, and the
  // image becomes a disc.
  if (c.fill == engine::ImageFill::Radial) size = {200, 200};
  auto& img = image(cv, "Bar", min, size, kGreen, c.radius);
  img.fill = c.fill;
  img.set_fill_amount(c.amount);
  Frame f = frame();
  float share = cover(f, min, size, Vec3(kGreen));
  float expected = c.amount;
  // A disc fills pi/4, about 0.785, of its square, so the half disc should cover 0.5 * 0.785 =
  // 0.39 of the sampled pixels and the three quarter disc 0.59.
  if (c.fill == engine::ImageFill::Radial) expected *= 3.14159265f / 4.0f;  // of the disc inside the square
  // The tolerance also takes in the rounded bar's corners: radius 30 cuts about 390 square units
  // off its left end, half a percent of 400 by 200.
  EXPECT_NEAR(share, expected, 0.05f) << c.name;
  if (c.fill == engine::ImageFill::Horizontal) {
    // Only the left share is drawn.
    EXPECT_GT(cover(f, min, {size.x * c.amount * 0.9f, size.y}, Vec3(kGreen)), 0.95f);
    // Starts 5% of the width past the fill's edge and stops 5% short of the right end. For the
    // half bar that is x 420 to 580, while the fill ends at 400 and the image at 600.
    EXPECT_LT(cover(f, {min.x + size.x * (c.amount + 0.05f), min.y}, {size.x * (0.9f - c.amount), size.y}, Vec3(kGreen)),
              0.01f);
  }
}

INSTANTIATE_TEST_SUITE_P(Fills, FillTest,
                         ::testing::Values(FillCase{"half horizontal", engine::ImageFill::Horizontal, 0.5f, 0.0f},
                                           FillCase{"quarter horizontal", engine::ImageFill::Horizontal, 0.25f, 0.0f},
                                           FillCase{"rounded bar", engine::ImageFill::Horizontal, 0.6f, 30.0f},
                                           FillCase{"half disc", engine::ImageFill::Radial, 0.5f, 100.0f},
                                           FillCase{"three quarter disc", engine::ImageFill::Radial, 0.75f, 100.0f}),
                         [](const auto& info) {
                           // GoogleTest takes no spaces in the name of a parameterised test, so
                           // "half disc" becomes "half_disc". The names must stay unique within
                           // the suite.
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

TEST_F(UiRenderTest, TextIsDrawnInsideItsRectangle) {
  auto& cv = canvas();
  image(cv, "Panel", {100, 100}, {800, 300}, kNavy, 24.0f);
  // The alignment is left at its default, which the comparison of the two halves below relies on
  // being centred.
  text(cv, "Title", {100, 120}, {800, 100}, "LEVEL COMPLETE", 56).bold = true;
  Frame f = frame();
  auto white = [](Vec3 c) { return Frame::luma(c) > 0.75f; };
  float in_text = f.share(int(px(100)), int(px(120)), int(px(900)), int(px(220)), white);
  // A strip of the panel under the title's rectangle, which ends at y 220. It stays within the
  // panel, so navy is all it may show.
  float below = f.share(int(px(120)), int(px(260)), int(px(880)), int(px(380)), white);
  EXPECT_GT(in_text, 0.04f);
  EXPECT_EQ(below, 0.0f);
  // Centred: as much ink left of the middle as right of it, give or take.
  float left = f.share(int(px(100)), int(px(120)), int(px(500)), int(px(220)), white);
  float right = f.share(int(px(500)), int(px(120)), int(px(900)), int(px(220)), white);
  // The two words differ in length, so the halves cannot match exactly; they may differ by 35% of
  // the larger. With shares of 0.06 and 0.08 the gap of 0.02 passes, as up to 0.028 is allowed.
  EXPECT_NEAR(left, right, 0.35f * std::max(left, right));
}

TEST_F(UiRenderTest, RichTextColoursItsTaggedWords) {
  auto& cv = canvas();
  image(cv, "Panel", {0, 0}, {1280, 720}, kNavy);
  auto& t = text(cv, "Coins", {100, 100}, {1000, 200}, "<color=yellow>GOLD</color>", 80);
  // Left alignment puts the word inside the sampled x 100 to 400. Centred in its 1000 units it
  // would sit around x 600, outside the sample.
  t.align = engine::TextAlign::Left;
  Frame f = frame();
  float yellow = f.share(int(px(100)), int(px(100)), int(px(400)), int(px(300)),
                         [](Vec3 c) { return near_color(c, {1.0f, 0xC8 / 255.0f, 0x3D / 255.0f}, 0.1f); });
  // The tag's yellow has a luma of about 0.79 by the common weights, so a limit of 0.9 catches
  // letters left white without counting the yellow ones.
  float white = f.share(int(px(100)), int(px(100)), int(px(400)), int(px(300)), [](Vec3 c) { return Frame::luma(c) > 0.9f; });
  EXPECT_GT(yellow, 0.02f);
  EXPECT_EQ(white, 0.0f) << "the whole word takes the tag's colour";
}

TEST_F(UiRenderTest, MissingFontFallsBackToTheBuiltInFontAndStillDrawsText) {
  // The capture has to exist before open(), since the missing fonts are reported while the window
  // is being set up.
  engine::LogCapture logs;
  engine::WindowOptions o;
  o.fonts.regular = "/nonexistent/Regular.ttf";
  o.fonts.bold = "/nonexistent/Bold.ttf";
  open(kWidth, kHeight, o);
  // open() may mark the test as skipped, but a skip inside a helper returns from that helper
  // alone, so the body must leave by itself before it touches the window.
  if (IsSkipped()) return;
  EXPECT_TRUE(logs.contains("/nonexistent/Regular.ttf"));
  auto& cv = canvas();
  text(cv, "Label", {100, 100}, {800, 200}, "PAUSED", 60);
  Frame f = frame();
  EXPECT_GT(f.share(int(px(100)), int(px(100)), int(px(900)), int(px(300)), [](Vec3 c) { return Frame::luma(c) > 0.8f; }),
            0.01f);
}

TEST_F(UiRenderTest, ClipHidesTheChildrenOutsideItsRectangle) {
  auto& cv = canvas();
  auto& page = widget(cv, "Page", {200, 200}, {400, 200});
  page.add_component<engine::UiClip>();
  // Relative to the page, so on the canvas the tile runs from x 100 to 900, while the page runs
  // from 200 to 600.
  image(page, "Tile", {-100, 0}, {800, 200}, kGreen);  // reaches past both sides of the page
  Frame f = frame();
  EXPECT_GT(cover(f, {210, 210}, {380, 180}, Vec3(kGreen)), 0.98f);
  // Both outer samples lie within the tile and 10 units or more off the page, so without the clip
  // they would be fully green.
  EXPECT_EQ(cover(f, {110, 210}, {80, 180}, Vec3(kGreen)), 0.0f);
  EXPECT_EQ(cover(f, {610, 210}, {80, 180}, Vec3(kGreen)), 0.0f);
}

TEST_F(UiRenderTest, LaterCanvasesAndSiblingsDrawOnTop) {
  // The canvas numbered 5 is made first and 0 after it, so red can win only if the number decides
  // the order and not the time of creation. Within canvas 1 the siblings carry no number, and the
  // later one has to cover the earlier.
  auto& top = canvas(5);
  image(top, "Top", {100, 100}, {200, 200}, {1, 0, 0, 1});
  auto& bottom = canvas(0);
  image(bottom, "Under", {100, 100}, {200, 200}, {0, 0, 1, 1});
  auto& other = canvas(1);
  image(other, "First", {400, 100}, {200, 200}, {0, 0, 1, 1});
  image(other, "Second", {400, 100}, {200, 200}, {1, 1, 0, 1});
  Frame f = frame();
  EXPECT_GT(cover(f, {100, 100}, {200, 200}, {1, 0, 0}), 0.98f);
  EXPECT_GT(cover(f, {400, 100}, {200, 200}, {1, 1, 0}), 0.98f);
}

TEST_F(UiRenderTest, ButtonDarkensWhileHeldAndGreysWhenNotInteractable) {
  auto& cv = canvas();
  auto& held = widget(cv, "Held", {100, 100}, {200, 200});
  held.add_component<engine::Image>().color = {1, 0, 0, 1};
  held.add_component<engine::Button>();
  auto& off = widget(cv, "Off", {400, 100}, {200, 200});
  off.add_component<engine::Image>().color = {1, 0, 0, 1};
  off.add_component<engine::Button>().set_interactable(false);
  auto& normal = widget(cv, "Normal", {700, 100}, {200, 200});
  normal.add_component<engine::Image>().color = {1, 0, 0, 1};
  normal.add_component<engine::Button>();

  // Press the mouse on the first button through SDL, as a player would.
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  Vec2 window = window_->window_size();
  // SDL gives mouse positions in window units, so the canvas point (200, 200), the middle of the
  // held button, is scaled by the window's height over 720. Both axes use the height: a window 360
  // high gives (100, 100).
  e.button.x = int(200.0f / 720.0f * window.y);
  e.button.y = int(200.0f / 720.0f * window.y);
  // Queued before the frame is drawn, so that one frame both takes in the press and shows the
  // darker look.
  SDL_PushEvent(&e);
  Frame f = frame();
  // The centres of the three buttons, which start as the same pure red, so that a difference
  // between them comes from the button state alone.
  Vec3 h = f.mean(int(px(200)), int(px(200)), 3), g = f.mean(int(px(500)), int(px(200)), 3),
       n = f.mean(int(px(800)), int(px(200)), 3);
  EXPECT_GT(n.x, 0.95f);
  EXPECT_LT(h.x, n.x - 0.1f) << "held: darker";
  EXPECT_LT(h.y, 0.05f) << "held: still red";
  // Pure red has no green in it, and darkening leaves it so. Green above 0.1 therefore shows a mix
  // with grey and not merely a dimmer red.
  EXPECT_GT(g.y, 0.1f) << "not interactable: greyed towards neutral";
  EXPECT_LT(g.x, n.x - 0.1f);
}

TEST_F(UiRenderTest, AButtonOffAsTheCurrentChoiceTakesItsChosenColourAndItsContentIsNotGreyed) {
  auto& cv = canvas();
  auto& chosen = widget(cv, "Chosen", {100, 100}, {300, 300});
  chosen.add_component<engine::Image>().color = {1, 0, 0, 1};
  auto& button = chosen.add_component<engine::Button>();
  button.set_interactable(false);
  button.chosen_color = {0, 0, 1, 1};
  image(chosen, "Picture", {100, 100}, {100, 100}, kGreen);
  Frame f = frame();
  // Samples the band from y 100 to 200, above the child picture, which starts at y 200 on the
  // canvas.
  EXPECT_GT(cover(f, {100, 100}, {300, 100}, {0, 0, 1}), 0.9f) << "the button's own image in its chosen colour";
  EXPECT_GT(cover(f, {200, 200}, {100, 100}, Vec3(kGreen)), 0.9f) << "its content at full colour";
}

TEST_F(UiRenderTest, SliderShowsItsValueAsAFilledTrack) {
  auto& cv = canvas();
  image(cv, "Panel", {0, 0}, {1280, 720}, kNavy);
  auto& s = widget(cv, "Volume", {200, 300}, {800, 60}).add_component<engine::Slider>();
  s.set_value(0.25f);
  Frame f = frame();
  // The limit on blue keeps the white handle from passing as yellow track.
  auto yellow = [](Vec3 c) { return c.x > 0.9f && c.y > 0.7f && c.z < 0.4f; };
  EXPECT_TRUE(yellow(f.mean(int(px(300)), int(px(330)), 0)));
  EXPECT_FALSE(yellow(f.mean(int(px(700)), int(px(330)), 0)));
  // The track runs from x 200 to 1000, so a value of 0.25 puts the handle at 200 + 0.25 * 800 =
  // 400. The samples at 300 and 700 fall on the filled and the empty side of it.
  EXPECT_GT(Frame::luma(f.mean(int(px(400)), int(px(330)), 1)), 0.9f) << "the handle sits at a quarter";
}

TEST_F(UiRenderTest, PicturesDrawTintedByTheImageColour) {
  auto& cv = canvas();
  image(cv, "Panel", {0, 0}, {1280, 720}, kNavy);
  auto& icon = image(cv, "Home", {200, 200}, {300, 300}, kGreen);
  icon.picture = "icon_home";
  auto& unknown = image(cv, "Unknown", {700, 200}, {300, 300}, kGreen);
  unknown.picture = "no_such_picture";
  Frame f = frame();
  float home = cover(f, {200, 200}, {300, 300}, Vec3(kGreen));
  EXPECT_GT(home, 0.2f);
  // The two bounds work together: above 0.2 something green was drawn, below 0.8 it has gaps,
  // which a plain rectangle like the unknown picture's does not.
  EXPECT_LT(home, 0.8f) << "an icon shape, not a filled square";
  EXPECT_GT(cover(f, {700, 200}, {300, 300}, Vec3(kGreen)), 0.98f) << "unknown pictures draw as a plain rectangle";
}

// Cards, texts and white icons share the atlas and draw in one call; a coin, in its own colours,
// draws from its own texture: a call for each coin and one to go on with the atlas after it.
TEST_F(UiRenderTest, CardsTextsAndIconsOfAScreenDrawInOneCallAndTheCoinInItsOwn) {
  auto& cv = canvas();
  image(cv, "Card", {40, 40}, {1200, 640}, kNavy, 28.0f);
  const char* pictures[] = {"icon_home", "icon_pause", "coin", "padlock", "gear"};  // "gear": without its prefix
  for (int i = 0; i < 5; ++i) {
    // Radius 52 is half of 104, so the face is a disc behind the icon.
    image(cv, "Face", {100.0f + 200.0f * float(i), 200}, {104, 104}, kGreen, 52.0f);
    image(cv, "Icon", {120.0f + 200.0f * float(i), 220}, {64, 64}, kNavy).picture = pictures[i];
    text(cv, "Label", {80.0f + 200.0f * float(i), 320}, {160, 30}, "LABEL", 22.0f).bold = true;
  }
  // A white tint leaves a picture's colours as they are. Being the last widget, this coin adds one
  // call, as no atlas drawing follows it.
  image(cv, "Untinted", {600, 450}, {128, 128}, Vec4(1.0f)).picture = "coin";
  Frame f = frame();
  // Siblings draw in order, so batches cannot be joined across a coin. The coin in the loop is
  // followed by its label and more faces, which adds two calls to the first; the final coin makes
  // 1 + 2 + 1 = 4.
  EXPECT_EQ(window_->ui_renderer()->draw_calls(), 4) << "the atlas, a coin, the atlas again, the last coin";
  // The centre of the untinted coin: 600 + 64 and 450 + 64.
  const Vec3 gold = f.mean(int(px(664)), int(px(514)), 2);
  EXPECT_GT(gold.x, gold.z + 0.2f) << "the coin keeps its own colours";
  EXPECT_GT(cover(f, {120, 220}, {64, 64}, Vec3(kNavy)), 0.2f) << "the icon is drawn";
  EXPECT_LT(cover(f, {120, 220}, {64, 64}, Vec3(kNavy)), 0.9f) << "as a shape";
}

}  // namespace
