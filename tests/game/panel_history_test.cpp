// The panel history on its own: Back lands on the panel beneath, never below the main panel,
// and starts again from the main panel when the one beneath has gone; it holds only while the
// panel on top is the one shown.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "game/menu/PanelHistory.h"

namespace game::testing {
namespace {

struct PanelHistoryTest : ::testing::Test {
  engine::Engine e;
  engine::SceneObject& main = e.create_object("main");
  engine::SceneObject& garage = e.create_object("garage");
  engine::SceneObject& shop = e.create_object("shop");
  PanelHistory history;
  void SetUp() override { history.start(main.ref()); }
};

TEST_F(PanelHistoryTest, BackLandsBeneathAndStopsAtTheMainPanel) {
  history.push(garage.ref());
  history.push(shop.ref());
  EXPECT_EQ(history.pop(main.ref()), &garage);
  EXPECT_EQ(history.pop(main.ref()), &main);
  EXPECT_EQ(history.pop(main.ref()), nullptr);
  EXPECT_EQ(history.size(), 1u);
}

TEST_F(PanelHistoryTest, APanelGoneFromBeneathStartsAgainFromTheMainPanel) {
  history.push(garage.ref());
  history.push(shop.ref());
  garage.destroy();
  e.frame(1.0f / 60.0f);
  EXPECT_EQ(history.pop(main.ref()), &main);
  EXPECT_EQ(history.size(), 1u);
}

TEST_F(PanelHistoryTest, HoldsOnlyWhileTheTopIsTheOneShownPanel) {
  history.push(garage.ref());
  main.set_active(false);
  shop.set_active(false);
  EXPECT_TRUE(history.holds(&garage, {}));
  EXPECT_FALSE(history.holds(&main, {}));  // not on top
  main.set_active(true);
  EXPECT_FALSE(history.holds(&garage, {}));  // a panel beneath shown too
  main.set_active(false);
  engine::SceneObject* others[] = {&shop};
  shop.set_active(true);
  EXPECT_FALSE(history.holds(&garage, others));  // a panel from outside the history shown over it
  garage.set_active(false);
  EXPECT_FALSE(history.holds(&garage, {}));  // the top hidden
}

}  // namespace
}  // namespace game::testing
