// The adverts' banners leave the game's own screens alone: at 4:3, 16:9 and 21:9, no card,
// button, text or HUD element of the screen shown overlaps a banner slot in use there
// (rectangles in canvas units, the banners where the advertising service puts them). And the
// menu's screens fit every window shape: their buttons lie inside the window and none covers
// another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiClip.h"
#include "engine/ui/UiRect.h"

namespace game::testing {
namespace {

struct Slot {
  const char* name;
  engine::Vec2 anchor;  // of the screen, and of the banner itself
  engine::Vec2 size;
};
constexpr Slot kTop{"top banner", {0.5f, 0.0f}, {320, 50}};
constexpr Slot kBottom{"bottom banner", {0.5f, 1.0f}, {320, 50}};
constexpr Slot kTopLeft{"top-left banner", {0.0f, 0.0f}, {320, 50}};
constexpr Slot kBottomLeft{"bottom-left banner", {0.0f, 1.0f}, {320, 50}};
constexpr Slot kLarge{"large banner", {1.0f, 1.0f}, {300, 250}};

engine::Rect slot_rect(const Slot& s, engine::Vec2 canvas) {
  const engine::Vec2 min = canvas * s.anchor - s.size * s.anchor;
  return engine::Rect{min, s.size};
}

bool overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.min.x < b.min.x + b.size.x && b.min.x < a.min.x + a.size.x && a.min.y < b.min.y + b.size.y &&
         b.min.y < a.min.y + a.size.y;
}

class BannerLayoutTest : public MenuTest {
 protected:
  // Every widget of the game's canvas overlapping a slot, as "name over slot" lines.
  std::vector<std::string> covered(const std::vector<Slot>& slots) {
    std::vector<std::string> out;
    const engine::Vec2 canvas = engine::Canvas::size_for_screen(engine_->input().screen_size());
    engine::SceneObject* root = engine_->find("Canvas");
    if (!root) return {"no Canvas"};
    std::vector<engine::UiRect*> rects;
    root->get_components_in_children(rects);
    for (engine::UiRect* r : rects) {
      engine::SceneObject& o = r->object();
      const bool drawn = o.get_component<engine::Image>() || o.get_component<engine::Text>();
      if (!drawn || o.name() == "FocusRing" || o.name() == "FocusEdge") continue;
      const engine::Rect at = engine::ui_rect_of(o, canvas);
      // A panel's backdrop dims the screen behind its card: the banners sit over it by design.
      if (at.size.x >= canvas.x * 0.9f && at.size.y >= canvas.y * 0.9f) continue;
      for (const Slot& s : slots)
        if (overlap(at, slot_rect(s, canvas))) out.push_back(o.name() + " under the " + s.name);
    }
    return out;
  }
  void check(const char* screen, const std::vector<Slot>& slots) {
    for (engine::Vec2 size : {engine::Vec2(1024, 768), engine::Vec2(1280, 720), engine::Vec2(2520, 1080)}) {
      engine_->input().set_screen_size(size);
      for (const std::string& line : covered(slots))
        ADD_FAILURE() << screen << " at " << size.x << "x" << size.y << ": " << line;
    }
  }
};

TEST_F(BannerLayoutTest, TheMenusPanelsLeaveTheirBannersFree) {
  open_menu();
  check("main menu", {kTop});
  tap("NextPanel garage_panel");
  check("garage", {kTop, kBottom});
  menu().Back();
  frame();
  tap("NextPanel SettingsPanel");
  check("settings", {kTop});
}

TEST_F(BannerLayoutTest, TheLevelsHudAndPanelsLeaveTheirBannersFree) {
  start(12);
  check("HUD", {kTop});
  ASSERT_TRUE(click("Pause"));
  frame();
  check("pause panel", {kTopLeft, kBottomLeft, kLarge});
}

TEST_F(BannerLayoutTest, TheWonAndLostPanelsLeaveTheirBannersFree) {
  // A won level that is a multiple of 3 centres its small banners and shows no large one.
  // The rating prompt comes with the won panel of every fifth level until the player rates.
  enum class End { Won, RatingPrompt, Lost };
  struct Case {
    const char* screen;
    int level;
    End end;
    std::vector<Slot> slots;
  };
  const Case cases[] = {
      {"won panel, level 11", 11, End::Won, {kTopLeft, kBottomLeft, kLarge}},
      {"won panel, level 12", 12, End::Won, {kTop, kBottom}},
      {"rating prompt, level 10", 10, End::RatingPrompt, {kTopLeft, kBottomLeft, kLarge}},
      {"lost panel", 11, End::Lost, {kTopLeft, kBottomLeft, kLarge}},
  };
  for (const Case& c : cases) {
    start(c.level);
    const engine::Ref<engine::SceneObject>& panel =
        c.end == End::Lost ? gm()._level_fail_panel : gm()._level_complete_panel;
    if (c.end == End::Won)
      gm().MissionComplete(0.0f);
    else if (c.end == End::RatingPrompt)
      body()._completed();
    else
      gm().MissionFail(0.0f);
    ASSERT_TRUE(run_until([&] { return shown(panel); }, 10.0f)) << c.screen;
    if (c.end == End::RatingPrompt) {
      ASSERT_TRUE(shown(gm().rateUsPanel)) << c.screen;
    }
    check(c.screen, c.slots);
  }
}

class ScreenFitTest : public BannerLayoutTest {
 protected:
  // The shown buttons outside a clipped view (the level pages beyond the one in the window).
  std::vector<engine::Button*> buttons() {
    std::vector<engine::Button*> all, out;
    if (engine::SceneObject* root = engine_->find("Canvas")) root->get_components_in_children(all);
    for (engine::Button* b : all) {
      bool clipped = false;
      for (const engine::SceneObject* o = b->object().parent(); o && !clipped; o = o->parent())
        clipped = o->get_component<engine::UiClip>() != nullptr;
      if (!clipped) out.push_back(b);
    }
    return out;
  }
  void check_fit(const char* screen) {
    for (engine::Vec2 size : {engine::Vec2(1024, 768), engine::Vec2(1280, 720), engine::Vec2(2520, 1080)}) {
      engine_->input().set_screen_size(size);
      const engine::Vec2 canvas = engine::Canvas::size_for_screen(size);
      const std::string at = std::string(screen) + " at " + std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
      const std::vector<engine::Button*> shown = buttons();
      for (size_t i = 0; i < shown.size(); ++i) {
        const engine::Rect a = engine::ui_rect_of(shown[i]->object(), canvas);
        const std::string name = shown[i]->object().name();
        if (a.min.x < 0 || a.min.y < 0 || a.min.x + a.size.x > canvas.x || a.min.y + a.size.y > canvas.y)
          ADD_FAILURE() << at << ": " << name << " is cut by the window's edge";
        for (size_t j = i + 1; j < shown.size(); ++j)
          if (overlap(a, engine::ui_rect_of(shown[j]->object(), canvas)))
            ADD_FAILURE() << at << ": " << name << " overlaps " << shown[j]->object().name();
      }
    }
  }
};

TEST_F(ScreenFitTest, TheMenusScreensFitEveryWindowShape) {
  open_menu();
  check_fit("main menu");
  tap("NextPanel level_panel_parent");
  check_fit("level pages");
  menu().Back();
  frame();
  tap("NextPanel garage_panel");
  tap("_load_vehicle next");  // both arrows show
  check_fit("garage");
  tap("NextPanel modification_panel");
  tap("SetNextPanel CamberSubPanel");
  check_fit("customisation");
  menu().Back();
  frame();
  menu().Back();
  frame();
  tap("NextPanel Freecoins_panel");
  check_fit("free coins");
  menu().Back();
  frame();
  tap("NextPanel daily_panel");
  check_fit("calendar");
}

}  // namespace
}  // namespace game::testing
