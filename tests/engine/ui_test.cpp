/*
 * Checks the path from a touch to a widget's effect: hit testing, blocking, clicks, bound methods
 * and slider values. The UiTest scene holds a canvas and a separate Target object; buttons made by
 * the helper call Hear on it with their own name, so its list tells which buttons were clicked and
 * in what order. Touches are queued on the engine's input and take effect when a frame runs. The
 * last two tests need no scene and drive a UiRect and an Input directly.
 */
#include "EngineFixture.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRouter.h"

namespace {

using engine::Vec2;
using testing_support::EngineTest;

class Target : public engine::Component {
 public:
  std::vector<std::string> heard;
  void Hear(const std::string& w) { heard.push_back(w); }
  const engine::MethodTable* methods() const override {
    static const engine::MethodTable t("Target", {engine::MethodTable::method("Hear", &Target::Hear)});
    return &t;
  }
};

struct UiTest : EngineTest {
  engine::SceneObject* canvas = nullptr;
  Target* target = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    build_a = [this](engine::Engine& e) {
      canvas = &e.create_object("Canvas");
      canvas->add_component<engine::Canvas>();
      target = &e.create_object("target").add_component<Target>();
    };
    start();
    // Same size as the canvas units, so touch positions in most tests can be read directly as
    // canvas coordinates.
    engine.input().set_screen_size(Vec2(1280, 720));
  }
  engine::Button& button(const std::string& name, Vec2 pos, Vec2 size, engine::SceneObject* parent = nullptr) {
    auto& o = engine.create_object(name, parent ? parent : canvas);
    o.add_component<engine::UiRect>().place(Vec2(0.0f), pos, size);
    // With anchor and pivot both at 0, pos is the corner nearest the origin: pos (100, 100) and
    // size (200, 100) cover x 100 to 300 and y 100 to 200.
    o.get_component<engine::UiRect>()->pivot = Vec2(0.0f);
    o.add_component<engine::Image>();
    auto& b = o.add_component<engine::Button>();
    // The button's name is the bound argument, so each click adds that name to target->heard.
    b.bind(*target, "Hear", name);
    return b;
  }
  // Press and release are both queued before the one frame, so a whole tap must be recognised
  // within a single frame.
  void tap(Vec2 p) {
    engine.input().touch(0, engine::TouchPhase::Began, p);
    engine.input().touch(0, engine::TouchPhase::Ended, p);
    frames(1);
  }
};

TEST_F(UiTest, TheTopmostInteractableWidgetTakesTheClick) {
  button("under", Vec2(100, 100), Vec2(200, 100));
  button("over", Vec2(150, 120), Vec2(200, 100));  // drawn later, on top
  // "under" covers x 100 to 300, y 100 to 200 and "over" x 150 to 350, y 120 to 220; x = 110 in
  // the next tap is left of "over".
  tap(Vec2(180, 150));  // inside both
  tap(Vec2(110, 110));  // inside "under" only
  EXPECT_EQ(target->heard, (std::vector<std::string>{"over", "under"}));
}

TEST_F(UiTest, ANotInteractableButtonGetsNoClickAndShieldsWhatLiesUnderIt) {
  button("under", Vec2(100, 100), Vec2(200, 100));
  button("over", Vec2(100, 100), Vec2(200, 100)).set_interactable(false);
  tap(Vec2(150, 150));
  EXPECT_TRUE(target->heard.empty());
}

TEST_F(UiTest, APanelBackdropBlocksTouchesToTheHudBehindIt) {
  button("Pause", Vec2(10, 10), Vec2(100, 100));
  // Created after the button, so it lies on top of it. It has an image but no button, which is
  // enough to take the touch.
  auto& backdrop = engine.create_object("backdrop", canvas);
  backdrop.add_component<engine::UiRect>().stretch();
  backdrop.add_component<engine::Image>();
  tap(Vec2(50, 50));
  EXPECT_TRUE(target->heard.empty());
  backdrop.set_active(false);
  tap(Vec2(50, 50));
  EXPECT_EQ(target->heard, std::vector<std::string>{"Pause"});
}

TEST_F(UiTest, ReleasingOutsideThePressedButtonIsNoClick) {
  button("b", Vec2(100, 100), Vec2(100, 100));
  engine.input().touch(0, engine::TouchPhase::Began, Vec2(120, 120));
  // This frame handles the press by itself, so the button is already pressed when the finger moves
  // away.
  frames(1);
  engine.input().touch(0, engine::TouchPhase::Moved, Vec2(500, 500));
  engine.input().touch(0, engine::TouchPhase::Ended, Vec2(500, 500));
  frames(1);
  EXPECT_TRUE(target->heard.empty());
}

TEST_F(UiTest, TouchesAreScaledFromWindowPixelsToTheCanvas) {
  engine.input().set_screen_size(Vec2(2560, 1440));
  button("b", Vec2(100, 100), Vec2(100, 100));
  // The window is twice the canvas size, so 300 / 2 = 150 lies inside the button's 100 to 200;
  // unscaled, the tap would miss.
  tap(Vec2(300, 300));  // canvas (150, 150)
  EXPECT_EQ(target->heard.size(), 1u);
}

TEST_F(UiTest, CodeListenersAreKeptApartFromSceneWiring) {
  auto& b = button("next", Vec2(0), Vec2(10));
  int code = 0;
  b.add_listener([&] { ++code; });
  b.click();
  b.remove_listeners();
  b.click();
  EXPECT_EQ(code, 1);
  // Both clicks reach the target, while the code listener heard just the one before
  // remove_listeners().
  EXPECT_EQ(target->heard.size(), 2u);  // the scene wiring stays
}

TEST_F(UiTest, BindingAButtonToAMethodTheTargetLacksIsRefused) {
  auto& o = engine.create_object("b", canvas);
  auto& b = o.add_component<engine::Button>();
  // Created before the bind calls so that it catches the message they log.
  engine::LogCapture log;
  EXPECT_FALSE(b.bind(*target, "Heer", std::string("x")));
  EXPECT_FALSE(b.bind(*target, "Hear"));  // missing its text
  EXPECT_EQ(b.scene_binding_count(), 0u);
  EXPECT_TRUE(log.contains("has no such method"));
}

TEST_F(UiTest, ClickingByObjectNameWorksOnlyForActiveInteractableButtons) {
  auto& b = button("restart", Vec2(0), Vec2(10));
  EXPECT_TRUE(engine::UiRouter::click_object(engine, "restart"));
  b.set_interactable(false);
  EXPECT_FALSE(engine::UiRouter::click_object(engine, "restart"));
  EXPECT_FALSE(engine::UiRouter::click_object(engine, "nothing"));
  EXPECT_EQ(target->heard.size(), 1u);
}

TEST_F(UiTest, ASliderFollowsTheDragAcrossItsWidthWithinItsRange) {
  auto& o = engine.create_object("slider", canvas);
  o.add_component<engine::UiRect>().place(Vec2(0.0f), Vec2(100, 100), Vec2(200, 40));
  o.get_component<engine::UiRect>()->pivot = Vec2(0.0f);
  o.add_component<engine::Image>();
  auto& s = o.add_component<engine::Slider>();
  s.min_value = 0;
  s.max_value = 10;
  s.whole_numbers = true;
  std::vector<float> seen;
  s.add_listener([&](float v) { seen.push_back(v); });
  engine.input().touch(0, engine::TouchPhase::Began, Vec2(150, 110));
  frames(1);
  engine.input().touch(0, engine::TouchPhase::Moved, Vec2(900, 110));  // past the end
  frames(1);
  // The slider spans x 100 to 300. Touching 150 is a quarter of the way, 2.5 of 10, and must round
  // up to 3; rounding halves to even would give 2. The move to 900 leaves the widget, yet the drag
  // still counts and is clamped to 10.
  EXPECT_EQ(seen, (std::vector<float>{3.0f, 10.0f}));
}

TEST(UiRectTest, AnchorsPivotAndSizeResolveInsideTheParent) {
  // Expected size is the anchor span times the parent's size, plus size; expected min is the
  // anchor point plus pos, less pivot times the resolved size. For the bottom-right case x is 1280
  // - 10 - 100 = 1170. In the stretched case the width is 1280 - 40 = 1240, and half of it back
  // from the centre at 640 gives 20.
  struct Case {
    Vec2 anchor_min, anchor_max, pivot, pos, size;
    engine::Rect want;
  } cases[] = {
      // centred 100x50 box
      {Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(100, 50), {Vec2(590, 335), Vec2(100, 50)}},
      // top-left corner with an offset
      {Vec2(0), Vec2(0), Vec2(0), Vec2(10, 20), Vec2(100, 50), {Vec2(10, 20), Vec2(100, 50)}},
      // bottom-right pivot at the bottom-right anchor
      {Vec2(1), Vec2(1), Vec2(1), Vec2(-10, -10), Vec2(100, 50), {Vec2(1170, 660), Vec2(100, 50)}},
      // stretched with 20 units of margin
      {Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(-40, -40), {Vec2(20, 20), Vec2(1240, 680)}},
  };
  for (const auto& c : cases) {
    engine::UiRect r;
    r.anchor_min = c.anchor_min;
    r.anchor_max = c.anchor_max;
    r.pivot = c.pivot;
    r.anchored_position = c.pos;
    r.size = c.size;
    engine::Rect got = r.resolve({Vec2(0), Vec2(1280, 720)});
    EXPECT_EQ(got.min, c.want.min);
    EXPECT_EQ(got.size, c.want.size);
  }
}

TEST(InputTest, KeyEdgesLastOneFrameWhileTheHeldStateStays) {
  engine::Input in;
  in.set_key(engine::Key::Escape, true);
  EXPECT_TRUE(in.key_down(engine::Key::Escape));
  EXPECT_TRUE(in.key_held(engine::Key::Escape));
  // Ending the frame clears the press edge but not the held state, so key_down() must be read
  // before this call.
  in.end_frame();
  EXPECT_FALSE(in.key_down(engine::Key::Escape));
  EXPECT_TRUE(in.key_held(engine::Key::Escape));
  in.set_key(engine::Key::Escape, false);
  EXPECT_TRUE(in.key_up(engine::Key::Escape));
  EXPECT_FALSE(in.key_held(engine::Key::Escape));
  EXPECT_EQ(engine::key_from_name("Escape"), engine::Key::Escape);
  // Names match by exact case, and an unknown one gives an empty optional rather than a default
  // key.
  EXPECT_FALSE(engine::key_from_name("escape").has_value());
}

}  // namespace
