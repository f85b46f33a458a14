// The promotion banner's 5-second random rotation, its single cycle across disable and
// enable, the tap that opens the shown promotion, and the menu's links to other titles.
#include "freecoins_fixture.h"

#include <map>

#include "engine/Random.h"
#include "game/menu/InHouse_Ads.h"
#include "game/menu/OtherTitles.h"

namespace game::testing {
namespace {

// Builds a banner and the menu's links from the promotions map. The map is read when the scene
// loads, so a test that wants other promotions must change it before open_menu(). Time then moves
// with simulate(), and results are read from the banner's picture and the device's list of opened
// addresses.
class PromotionTest : public FreeCoinsTest {
 protected:
  void SetUp() override {
    FreeCoinsTest::SetUp();
    // The fixed seed repeats the same random picks in every run, so the count of different
    // pictures seen cannot vary.
    engine::seed_random(7);
    build = [this](engine::Engine& e) {
      engine::SceneObject& banner = e.create_object("InHouse_Ads");
      auto& ads = banner.add_component<InHouse_Ads>();
      ads.AdImage = banner.add_component<engine::Image>().ref<engine::Image>();
      // Both lists are filled in one pass, so a picture and its address share an index.
      for (const auto& [picture, url] : promotions) {
        ads.AdsSprites.push_back(picture);
        ads.AdsURL.push_back(url);
      }
      banner.add_component<engine::Button>().bind(ads, "OnAdClick");
      auto& links = e.create_object("MainMenu").add_component<OtherTitles>();
      links.developer_page = "https://play.example/dev";
      links.title_a_page = "https://play.example/a";
      links.title_b_page = "https://play.example/b";
      // Each name is both the object's name and the bound method's, so click("More") runs More.
      for (const char* op : {"More", "openOtherTitleA", "openOtherTitleB"})
        add<engine::Button>(links.object(), op).bind(links, op);
    };
  }
  engine::SceneObject& banner() { return *engine().find("InHouse_Ads"); }
  // Returns a reference so that tests can blank the picture: with one promotion a new pick looks
  // like the old one, and only the refilled text shows that a change ran.
  std::string& shown() { return banner().get_component<engine::Image>()->picture; }
  std::map<std::string, std::string> promotions = {{"promo_a", "https://play.example/a"}};
};

TEST_F(PromotionTest, OnePromotionIsShownAgainEveryFiveSeconds) {
  open_menu();
  EXPECT_EQ(shown(), "promo_a");
  for (int cycle = 0; cycle < 3; ++cycle) {
    shown().clear();
    simulate(4.9f);
    EXPECT_EQ(shown(), "") << cycle;  // not before the 5 seconds
    // The extra frame absorbs rounding in the 1/60 s steps. Two of them add about 0.03 s before
    // the third cycle, inside the 0.1 s left by the 4.9 s wait.
    simulate(0.1f + kFrame);
    EXPECT_EQ(shown(), "promo_a") << cycle;
  }
}

TEST_F(PromotionTest, DisablingAndEnablingWithinFiveSecondsLeavesOneCycle) {
  open_menu();
  simulate(2.0f);
  auto& ads = *banner().get_component<InHouse_Ads>();
  ads.set_enabled(false);
  simulate(1.0f);
  ads.set_enabled(true);  // t = 3 s: a new promotion at once, the next at 8 s
  EXPECT_TRUE(ads.is_invoking("ChangeAD"));
  shown().clear();
  simulate(2.5f);  // past the old cycle's 5 s
  EXPECT_EQ(shown(), "");
  // Now 3 + 2.5 + 2.6 = 8.1 s, just past the change due at 8 s.
  simulate(2.6f);
  EXPECT_EQ(shown(), "promo_a");
  // Enabled twice over (disable never came): still one cycle.
  ads.on_enable();
  shown().clear();
  simulate(4.9f);
  EXPECT_EQ(shown(), "");
  ads.set_enabled(false);
  EXPECT_FALSE(ads.is_invoking("ChangeAD"));
  // Ten seconds span two periods, so a cycle left over from the double enable would refill the
  // picture.
  simulate(10.0f);
  EXPECT_EQ(shown(), "");
}

TEST_F(PromotionTest, ATapOpensTheAddressOfThePictureShownThen) {
  promotions = {{"promo_a", "https://play.example/a"},
                {"promo_b", "https://play.example/b"},
                {"promo_c", "https://play.example/c"}};
  open_menu();
  std::map<std::string, int> seen;
  for (int cycle = 0; cycle < 12; ++cycle) {
    click("InHouse_Ads");
    ASSERT_FALSE(device_->opened.empty());
    // The expected address is looked up from the picture on screen, so the check holds whichever
    // promotion was picked.
    EXPECT_EQ(device_->opened.back(), promotions.at(shown())) << shown();
    ++seen[shown()];
    simulate(5.0f);
  }
  EXPECT_GE(seen.size(), 2u);  // the choice is random, not stuck on one
}

TEST_F(PromotionTest, WithoutPromotionsTheBannerLogsAndStaysStill) {
  promotions.clear();
  engine::LogCapture log;
  open_menu();
  click("InHouse_Ads");
  EXPECT_TRUE(log.contains("InHouse_Ads: no promotions are configured"));
  EXPECT_FALSE(banner().get_component<InHouse_Ads>()->is_invoking("ChangeAD"));
  EXPECT_TRUE(device_->opened.empty());
}

TEST_F(PromotionTest, TheMenuLinksOpenThePublishersPages) {
  promotions.clear();
  open_menu();
  click("More");
  click("openOtherTitleA");
  click("openOtherTitleB");
  EXPECT_EQ(device_->opened,
            (std::vector<std::string>{"https://play.example/dev", "https://play.example/a", "https://play.example/b"}));
}

}  // namespace
}  // namespace game::testing
