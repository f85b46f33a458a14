// A language switch on a live menu: every shown text changes at once, texts the code wrote
// itself are written again by their components, and the choice is stored.
#include "MenuFixture.h"
#include "content/AssetsDir.h"
#include "engine/text/Messages.h"
#include "services/Culture.h"
#include "services/Language.h"

namespace game::testing {
namespace {

using services::Language;

class MenuLanguageTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    engine::Messages::set_folder(content::locale_dir());
    Language::apply("en_US");
  }
  void TearDown() override {
    Language::apply("en_US");
    MenuTest::TearDown();
  }
  // The text of the first Text at or under the object of that name.
  std::string text_of(std::string_view object) {
    engine::SceneObject* o = engine_->find(object);
    if (!o) return "(no object " + std::string(object) + ")";
    auto* t = o->get_component<engine::Text>();
    if (!t) t = o->get_component_in_children<engine::Text>(true);
    return t ? t->text : "(no text)";
  }
};

TEST_F(MenuLanguageTest, ASwitchRewritesTheShownMenuAtOnceAndIsStored) {
  open_menu();
  ASSERT_EQ(text_of("NextPanel level_panel_parent"), "PLAY");
  const std::string english_completion = menu().completionText->text;
  ASSERT_NE(english_completion.find("COMPLETED"), std::string::npos);
  // A text the code wrote over a scene text is the code's to rewrite: the switch leaves it.
  engine::Text* quit = engine_->find("NextPanel QuitPanel")->get_component_in_children<engine::Text>(true);
  quit->text = "written by code";

  ASSERT_TRUE(Language::choose(*engine_, "de"));
  EXPECT_EQ(text_of("NextPanel level_panel_parent"), "SPIELEN");
  EXPECT_EQ(text_of("NextPanel garage_panel"), "GARAGE");
  EXPECT_EQ(text_of("NextPanel Freecoins_panel"), "GRATIS-MÜNZEN");
  EXPECT_NE(menu().completionText->text.find("GESCHAFFT"), std::string::npos) << menu().completionText->text;
  EXPECT_EQ(quit->text, "written by code");
  EXPECT_EQ(store_->get_string(Language::kKey, "?"), "de");
  EXPECT_EQ(services::Culture::current().name(), "de_DE");
  EXPECT_EQ(services::Culture::current().n0(1234567LL), "1.234.567");
  frame();

  ASSERT_TRUE(Language::choose(*engine_, "ru"));
  EXPECT_EQ(text_of("NextPanel level_panel_parent"), "ИГРАТЬ");
  EXPECT_NE(menu().completionText->text.find("ПРОЙДЕНО"), std::string::npos);

  // Empty follows the environment again: English in the test run.
  ASSERT_TRUE(Language::choose(*engine_, "", std::string("en_US")));
  EXPECT_EQ(text_of("NextPanel level_panel_parent"), "PLAY");
  EXPECT_EQ(menu().completionText->text, english_completion);
  EXPECT_EQ(store_->get_string(Language::kKey, "?"), "");
}

TEST_F(MenuLanguageTest, TheGarageSheetsAndPanelsOpenedLaterSpeakTheNewLanguage) {
  open_menu();
  ASSERT_TRUE(Language::choose(*engine_, "tr"));
  tap("NextPanel garage_panel");
  EXPECT_EQ(text_of("TopSpeed").rfind("AZAMİ HIZ", 0), 0u) << text_of("TopSpeed");
  EXPECT_EQ(text_of("NextPanel modification_panel"), "ÖZELLEŞTİR");
}

TEST_F(MenuLanguageTest, TheKeyRowsNameTheKeysInTheNewLanguage) {
  open_menu();
  tap("NextPanel SettingsPanel");
  auto key_row = [&](std::string_view row) -> std::string {
    engine::SceneObject* o = engine_->find(row);
    engine::SceneObject* choice = o ? o->find_descendant("Choice") : nullptr;
    auto* t = choice ? choice->get_component_in_children<engine::Text>(true) : nullptr;
    return t ? t->text : "(no key row " + std::string(row) + ")";
  };
  ASSERT_EQ(key_row("key_steer_left"), "LEFT / A");
  ASSERT_TRUE(Language::choose(*engine_, "ru"));
  EXPECT_EQ(key_row("key_steer_left"), "ВЛЕВО / A");
  EXPECT_EQ(key_row("key_brake"), "ПРОБЕЛ");
  EXPECT_EQ(key_row("key_siren"), "Q");
}

TEST_F(MenuLanguageTest, TheOpenCalendarAndGiftRewriteTheTextsTheirCodeComposed) {
  store_->remove("LastReward");  // a fresh calendar, which opens by itself with day 1 waiting
  store_->remove("LastRewardTime");
  open_menu();
  ASSERT_EQ(text_of("textTimeDue"), "DAY 1");
  ASSERT_EQ(text_of("DayCard1"), "Day 2");
  ASSERT_TRUE(Language::choose(*engine_, "pl"));
  EXPECT_EQ(text_of("textTimeDue"), "DZIEŃ 1");
  EXPECT_EQ(text_of("DayCard1"), "Dzień 2");
  EXPECT_EQ(text_of("DailyCard"), "CODZIENNE NAGRODY");

  tap("buttonClaim");
  tap("buttonCloseReward");
  tap("NextPanel Freecoins_panel");
  tap("rateReward");
  ASSERT_EQ(text_of("GiftPanelText"), "500 MONET");
  ASSERT_TRUE(Language::choose(*engine_, "fr"));
  EXPECT_EQ(text_of("GiftPanelText"), "500 PIÈCES");
}

TEST_F(MenuLanguageTest, AnUnknownChoiceIsRefusedAndNotStored) {
  open_menu();
  ASSERT_TRUE(Language::choose(*engine_, "fr"));
  engine::LogCapture log;
  EXPECT_FALSE(Language::choose(*engine_, "xx"));
  EXPECT_EQ(log.count("no language \"xx\""), 1);
  EXPECT_EQ(store_->get_string(Language::kKey, "?"), "fr");
  EXPECT_EQ(text_of("NextPanel level_panel_parent"), "JOUER");
}

TEST_F(MenuLanguageTest, TheStoredSettingComesBeforeTheFlagAndTheEnvironment) {
  store_->set_string(Language::kKey, "it");
  EXPECT_EQ(Language::resolve(store_.get(), std::string("pl_PL.UTF-8")), "it");
  store_->set_string(Language::kKey, "");
  EXPECT_EQ(Language::resolve(store_.get(), std::string("pl_PL.UTF-8")), "pl_PL");
  // A stored code the game does not speak (an older or edited store) is passed over.
  store_->set_string(Language::kKey, "xx");
  EXPECT_EQ(Language::resolve(store_.get(), std::string("pl_PL")), "pl_PL");
  EXPECT_EQ(Language::culture_for("pl"), "pl_PL");
  EXPECT_EQ(Language::culture_for("pt_BR"), "pt_BR");
  EXPECT_EQ(Language::culture_for("de_CH"), "de_CH");
}

}  // namespace
}  // namespace game::testing
