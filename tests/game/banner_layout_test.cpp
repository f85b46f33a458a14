// The adverts' banners leave the game's own screens alone: at 4:3, 16:9 and 21:9, no card,
// button, text or HUD element of the screen shown overlaps a banner slot in use there
// (rectangles in canvas units, the banners where the advertising service puts them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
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
  struct Case {
    const char* screen;
    int level;
    bool won;
    std::vector<Slot> slots;
  };
  const Case cases[] = {
      {"won panel, level 11", 11, true, {kTopLeft, kBottomLeft, kLarge}},
      {"won panel, level 12", 12, true, {kTop, kBottom}},
      {"lost panel", 11, false, {kTopLeft, kBottomLeft, kLarge}},
  };
  for (const Case& c : cases) {
    start(c.level);
    const engine::Ref<engine::SceneObject>& panel = c.won ? gm()._level_complete_panel : gm()._level_fail_panel;
    if (c.won)
      gm().MissionComplete(0.0f);
    else
      gm().MissionFail(0.0f);
    ASSERT_TRUE(run_until([&] { return shown(panel); }, 10.0f)) << c.screen;
    check(c.screen, c.slots);
  }
}

}  // namespace
}  // namespace game::testing
