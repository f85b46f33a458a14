// The customisation shop shows where the player is: the tab of the open page is the current
// choice (drawn in its chosen colour, not pressable, the other tabs pressable), the variant on
// preview likewise, and each slider shows its value in figures beside it.
#include <string>

#include "CustomsFixture.h"
#include "engine/ui/Button.h"
#include "game/customs/SliderValue.h"
#include "game/menu/MenuFocus.h"

namespace game::testing {
namespace {

const char* const kTabs[] = {"SetNextPanel CamberSubPanel", "SetNextPanel HeightSubPanel",
                             "SetNextPanel SpoilerSubPanel", "SetNextPanel RimSubPanel",
                             "SetNextPanel SensorSubPanel"};

class ShopTabsValuesTest : public CustomsTest {
 protected:
  engine::Button& tab(const char* name) {
    return *menu().modification_panel->find_descendant(name)->get_component<engine::Button>();
  }
  std::string value_text(const char* name) {
    return menu().modification_panel->find_descendant(name)->get_component<engine::Text>()->text;
  }
};

TEST_F(ShopTabsValuesTest, TheOpenPagesTabIsTheCurrentChoiceAndTheOthersCanBePressed) {
  open_shop();
  for (const char* t : kTabs) EXPECT_TRUE(tab(t).interactable()) << "no page open yet: " << t;
  for (const char* opened : kTabs) {
    SCOPED_TRACE(opened);
    tap(opened);
    frame();
    for (const char* t : kTabs) EXPECT_EQ(tab(t).shows_choice(), t == opened) << t;
  }
  // Leaving the shop closes its page: every tab can be pressed again next time.
  shop().Reset(false);
  frame();
  for (const char* t : kTabs) EXPECT_TRUE(tab(t).interactable()) << t;
}

TEST_F(ShopTabsValuesTest, OnTheKeyboardTheFocusStaysOnATabItOpenedAndMovesOnFromIt) {
  open_shop();
  auto& focus = *engine_->find("MainMenu")->get_component<MenuFocus>();
  auto key = [&](engine::Key k) {
    engine_->input().set_key(k, true);
    frame();
    engine_->input().set_key(k, false);
    frame();
  };
  for (int i = 0; i < 12 && focus.focused() != &tab(kTabs[1]); ++i) key(i == 0 ? engine::Key::Down : engine::Key::Left);
  ASSERT_EQ(focus.focused(), &tab(kTabs[1]));
  key(engine::Key::Enter);
  EXPECT_TRUE(tab(kTabs[1]).shows_choice());
  EXPECT_TRUE(engine_->find("FocusRing")) << "the ring stays on the open tab";
  key(engine::Key::Enter);  // pressing the open tab again does nothing
  EXPECT_TRUE(tab(kTabs[1]).shows_choice());
  key(engine::Key::Right);
  EXPECT_EQ(focus.focused(), &tab(kTabs[2]));
}

TEST_F(ShopTabsValuesTest, TheVariantOnPreviewIsDrawnAsTheChoiceNotAsUnavailable) {
  open_shop();
  tap("SetNextPanel SpoilerSubPanel");
  tap("SetSpoiler 2");
  const engine::SceneObject& tiles = *shop().SpoilerPanel;
  for (size_t i = 0; i < tiles.child_count(); ++i)
    EXPECT_EQ(tiles.child(i).get_component<engine::Button>()->shows_choice(), i == 2) << "tile " << i;
}

TEST_F(ShopTabsValuesTest, EachSliderShowsItsValueBesideIt) {
  open_shop();
  struct Case {
    const char* page;
    engine::Ref<engine::Slider> slider;
    const char* value;
    float moved_to;
    std::string shown;
  };
  const Case cases[] = {
      {kTabs[0], shop().FrontCambers, "FrontCambersValue", -3.4f, "-3°"},
      {kTabs[0], shop().FrontCambers, "FrontCambersValue", 7.6f, "8°"},
      {kTabs[0], shop().RearCambers, "RearCambersValue", -0.3f, "0°"},  // never "-0"
      {kTabs[1], shop().heightLevel, "heightLevelValue", -0.055f, "-55 mm"},
      {kTabs[1], shop().heightLevel, "heightLevelValue", 0.0f, "0 mm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value + std::string(" at ") + std::to_string(c.moved_to));
    if (tab(c.page).interactable()) tap(c.page);  // the open page's tab cannot be pressed
    slide(c.slider, c.moved_to);
    EXPECT_EQ(value_text(c.value), c.shown);
  }
}

}  // namespace
}  // namespace game::testing
