// The customisation shop through the real menu scene: the opening sequence, the
// sliders' preview and saving, the hints, the variant lists, the sensor, purchases
// with their confirmation and refusal, and the camera's close-up.
#include <cctype>
#include <cmath>

#include "CustomsFixture.h"
#include "engine/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRouter.h"

namespace game::testing {
namespace {

TEST_F(CustomsTest, ACarNeverCustomisedOpensAtItsDefaultsWithVariantZeroOwned) {
  open_shop();
  EXPECT_EQ(shop().FrontCambers->value(), 0.0f);
  EXPECT_EQ(shop().RearCambers->value(), 0.0f);
  EXPECT_FLOAT_EQ(shop().heightLevel->value(), -0.025f);
  EXPECT_EQ(stored("Vehicle0spoiler0"), 1);
  EXPECT_EQ(stored("Vehicle0rim0"), 1);
  EXPECT_EQ(spoiler_on_car(), 0);
  EXPECT_EQ(rim_on_car(), 0);
  EXPECT_FLOAT_EQ(anchor_on_car(), -0.025f);
  EXPECT_TRUE(shown(shop().sensorBuyButton));
  EXPECT_FALSE(shown(shop().sensorPanel));
  EXPECT_FALSE(shown_car().find_descendant("ParkingSensor")->active_self());
  EXPECT_EQ(price_text(shop().sensorBuyButton), "300");
  // Owned variants carry their mark, the others their grouped price.
  const engine::SceneObject& tiles = *shop().SpoilerPanel;
  EXPECT_TRUE(tiles.child(0).child(0).child(1).active_self());
  EXPECT_FALSE(tiles.child(0).child(0).child(0).active_self());
  EXPECT_EQ(tag_text(tiles.child(3)), "2,500");
  // The opening sequence's own slider settings are no adjustment: the hints show.
  EXPECT_TRUE(shown(shop().FC_Tutorial));
  EXPECT_TRUE(shown(shop().RC_Tutorial));
  EXPECT_TRUE(shown(shop().Height_Tutorial));
  EXPECT_EQ(stored(std::string(kCustomsTutorialKey)), -999);
}

TEST_F(CustomsTest, ASliderPreviewsAlwaysAndSavesOnlyWhenTheItemIsOwned) {
  struct Case {
    float moved_to;
    bool owned;
    int saved;  // -999: nothing saved
  };
  const Case cases[] = {
      {7.9f, true, 7},      // truncated toward zero
      {-3.5f, true, -3},    // toward zero for negatives too
      {7.9f, false, -999},  // not owned: only the preview
      {-3.5f, false, -999},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.moved_to) + (c.owned ? " owned" : " not owned"));
    store_->remove_all();
    keep_calendar_closed(*store_);
    if (c.owned) store_->set_int("Vehicle0isFrontCamber", 1);
    open_shop();
    slide(shop().FrontCambers, c.moved_to);
    EXPECT_FLOAT_EQ(controller().wheel_colliders[engine::FrontLeft]->camber_degrees, c.moved_to);
    EXPECT_FLOAT_EQ(controller().wheel_colliders[engine::FrontRight]->camber_degrees, c.moved_to);
    EXPECT_EQ(controller().wheel_colliders[engine::RearLeft]->camber_degrees, 0.0f);
    EXPECT_EQ(stored("Vehicle0frontCamber"), c.saved);
    EXPECT_EQ(shown(shop().FrontCamberBuyButton), !c.owned);
  }
}

TEST_F(CustomsTest, TheRideHeightMovesTheBodyAndIsSavedOnceOwned) {
  open_shop();
  slide(shop().heightLevel, -0.05f);
  EXPECT_FLOAT_EQ(anchor_on_car(), -0.05f);
  EXPECT_TRUE(shown(shop().HeightBuyButton));
  EXPECT_FALSE(store_->has("Vehicle0dropLevel"));
  // The flag is a float; an integer 1 (a hand-edited store) is read as 1.0, and said so.
  store_->set_int("Vehicle0isDropLevel", 1);
  engine::LogCapture log;
  slide(shop().heightLevel, -0.04f);
  EXPECT_FALSE(shown(shop().HeightBuyButton));
  EXPECT_FLOAT_EQ(store_->get_float("Vehicle0dropLevel", 0.0f), -0.04f);
  EXPECT_TRUE(log.contains("\"Vehicle0isDropLevel\" holds the integer 1")) << log.all();
}

TEST_F(CustomsTest, TheFirstAdjustmentDismissesTheHintsForGood) {
  open_shop();
  slide(shop().RearCambers, 2.0f);
  EXPECT_FALSE(shown(shop().FC_Tutorial));
  EXPECT_FALSE(shown(shop().RC_Tutorial));
  EXPECT_FALSE(shown(shop().Height_Tutorial));
  EXPECT_EQ(stored(std::string(kCustomsTutorialKey)), 1);
  // A later visit, even in another run of the menu, opens without them.
  open_shop();
  EXPECT_FALSE(shown(shop().FC_Tutorial));
  EXPECT_FALSE(shown(shop().Height_Tutorial));
}

TEST_F(CustomsTest, TheConfirmationShowsThePlainPriceWhereTheBuyButtonGroupsIt) {
  SaveData::Coins(2000);
  open_shop();
  shop().FrontCamberPrice[0] = 1500;
  tap("SetNextPanel CamberSubPanel");
  shop().SetCamberForFrontWheels();
  EXPECT_EQ(price_text(shop().FrontCamberBuyButton), "1,500");
  tap("FrontCamberBuyButton");
  EXPECT_TRUE(shown(shop().ConfirmBuypanel));
  EXPECT_EQ(price_text(shop().ConfirmBuypanel), "1500");
  EXPECT_EQ(SaveData::Coins(), 2000);  // the first press charges nothing
}

TEST_F(CustomsTest, BuyingAtExactlyThePriceLeavesNoCoinsAndCommitsTheItemWithThePayment) {
  SaveData::Coins(400);
  open_shop();
  tap("SetNextPanel CamberSubPanel");
  slide(shop().FrontCambers, -6.4f);
  tap("FrontCamberBuyButton");
  sounds();
  tap("ConfirmBuyButton");
  EXPECT_FALSE(shown(shop().ConfirmBuypanel));
  EXPECT_FALSE(shown(shop().FrontCamberBuyButton));
  EXPECT_TRUE(played(shop().purchaseClip));
  // On disk already, read through a second connection: the payment and the item together.
  auto disk = engine::KeyValueStore::open(store_->file());
  EXPECT_EQ(disk->get_int("coins", -1), 0);
  EXPECT_EQ(disk->get_int("Vehicle0isFrontCamber", 0), 1);
  EXPECT_EQ(disk->get_int("Vehicle0frontCamber", 0), -6);
  // Another car's front camber is still for sale.
  own(1);
  menu().Back();
  frame();
  tap("_load_vehicle next");
  frame();
  ASSERT_EQ(SaveData::Vehicle_index, 1);
  EXPECT_TRUE(shown(shop().FrontCamberBuyButton));
}

TEST_F(CustomsTest, TooFewCoinsShowTheLockPanelAndTheRefusalSoundOnEitherPress) {
  SaveData::Coins(299);  // the sensor costs 300 for car 0
  open_shop();
  tap("SetNextPanel SensorSubPanel");
  sounds();
  tap("sensorBuyButton");
  EXPECT_TRUE(shown(menu().lock_Panel));
  EXPECT_FALSE(shown(shop().ConfirmBuypanel));
  EXPECT_TRUE(played(shop().CantPurchaseClip));

  // Coins gone between the two presses: refused at the confirm press, the panel stays open.
  tap("CloseLockPanel");
  SaveData::Coins(300);
  tap("sensorBuyButton");
  ASSERT_TRUE(shown(shop().ConfirmBuypanel));
  SaveData::Coins(10);
  sounds();
  tap("ConfirmBuyButton");
  EXPECT_TRUE(shown(menu().lock_Panel));
  EXPECT_TRUE(shown(shop().ConfirmBuypanel));
  EXPECT_TRUE(played(shop().CantPurchaseClip));
  EXPECT_EQ(SaveData::Coins(), 10);
  EXPECT_EQ(stored("Vehicle0sensor"), -999);
}

TEST_F(CustomsTest, ADoubleTapOnConfirmChargesOnce) {
  SaveData::Coins(5000);
  open_shop();
  tap("SetNextPanel SensorSubPanel");
  tap("sensorBuyButton");
  ASSERT_TRUE(click("ConfirmBuyButton"));
  click("ConfirmBuyButton");  // the same frame: the panel is already closed
  shop().BuySensor();         // and a stray call once the sensor is owned
  shop().BuySensor();
  frame();
  EXPECT_EQ(SaveData::Coins(), 4700);
  EXPECT_EQ(stored("Vehicle0sensor"), 1);
  EXPECT_TRUE(shown(shop().sensorPanel));
  EXPECT_FALSE(shown(shop().sensorBuyButton));
  EXPECT_TRUE(shown_car().find_descendant("ParkingSensor")->active_self());
}

TEST_F(CustomsTest, AnOwnedVariantBecomesTheChoiceAtOnceAndAnUnownedOneIsOnlyPreviewed) {
  SaveData::Coins(5000);
  store_->set_int("Vehicle0spoiler2", 1);
  open_shop();
  tap("SetNextPanel SpoilerSubPanel");
  tap("SetSpoiler 2");
  EXPECT_EQ(stored("Vehicle0spoiler"), 2);
  EXPECT_FALSE(shown(shop().spoilerBuyButton));
  tap("SetSpoiler 3");
  EXPECT_EQ(spoiler_on_car(), 3);
  EXPECT_EQ(stored("Vehicle0spoiler"), 2);
  EXPECT_TRUE(shown(shop().spoilerBuyButton));
  EXPECT_FALSE(shop().SpoilerPanel->child(3).get_component<engine::Button>()->interactable());
  shop().Reset(true);
  frame();
  EXPECT_EQ(spoiler_on_car(), 2);

  // Buying rim 3 makes it owned and chosen, on all four wheels.
  tap("SetNextPanel RimSubPanel");
  tap("SetRim 3");
  tap("rimBuyButton");
  tap("ConfirmBuyButton");
  EXPECT_EQ(stored("Vehicle0rim3"), 1);
  EXPECT_EQ(stored("Vehicle0rim"), 3);
  EXPECT_EQ(rim_on_car(), 3);
  EXPECT_EQ(SaveData::Coins(), 5000 - customs.rimPrice[3]);
  EXPECT_TRUE(shop().rimPanel->child(3).child(0).child(1).active_self());
}

TEST_F(CustomsTest, LeavingTheShopPutsTheGarageCarBackToWhatIsSaved) {
  open_shop();
  tap("SetNextPanel RimSubPanel");
  tap("SetRim 2");
  slide(shop().FrontCambers, 9.0f);
  EXPECT_TRUE(shop().isModification);
  menu().Back();
  frame();
  frame();
  EXPECT_FALSE(shop().isModification);
  EXPECT_EQ(rim_on_car(), 0);
  EXPECT_EQ(controller().wheel_colliders[engine::FrontLeft]->camber_degrees, 0.0f);
}

TEST_F(CustomsTest, BadStoredValuesOpenClampedWithALogLine) {
  store_->set_int("Vehicle0spoiler", 9);
  store_->set_float("Vehicle0dropLevel", -0.3f);
  store_->set_string("Vehicle0frontCamber", "wide");
  engine::LogCapture log;
  open_shop();
  EXPECT_EQ(spoiler_on_car(), 3);
  EXPECT_FLOAT_EQ(shop().heightLevel->value(), customs.ride_height.min);
  EXPECT_EQ(shop().FrontCambers->value(), 0.0f);
  for (const char* key : {"\"Vehicle0spoiler\"", "\"Vehicle0dropLevel\"", "\"Vehicle0frontCamber\""})
    EXPECT_TRUE(log.contains(key)) << key << "\n" << log.all();
}

TEST_F(CustomsTest, TheCameraEasesToTheCloseUpAndBackToItsRestPose) {
  open_shop();
  engine::SceneObject& cam = *menu().camera;
  engine::SceneObject& anchor = *engine_->find("RimSubPanelCamera");
  shop().SetCamPos(anchor.ref());
  const engine::Vec3 start = cam.transform().position();
  const float gap = glm::length(anchor.transform().position() - start);
  for (int i = 0; i < 30; ++i) frame();
  // Each frame covers a fifteenth of what is left: about an eighth remains after half a second.
  const float left = glm::length(anchor.transform().position() - cam.transform().position());
  EXPECT_NEAR(left / gap, std::pow(14.0f / 15.0f, 30.0f), 0.03f);
  shop().SetCamPos({});
  for (int i = 0; i < 240; ++i) frame();
  EXPECT_LT(glm::length(cam.transform().local_position()), 0.01f);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// What a player's tap at the centre of `name` would reach now.
engine::SceneObject* reached_at(engine::Engine& e, const std::string& name) {
  engine::SceneObject* o = e.find(name);
  if (!o) return nullptr;
  const engine::Rect r = engine::ui_rect_of(*o, engine::Canvas::size_for_screen(e.input().screen_size()));
  engine::PointerHandler* h = e.ui().handler_at(e, r.center());
  return h ? &h->object() : nullptr;
}

TEST_F(CustomsTest, AConfirmationBuysExactlyWhatItShowedAndNeverOutlivesItsPanel) {
  SaveData::Coins(100000);
  open_shop();
  tap("SetNextPanel SpoilerSubPanel");
  tap("SetSpoiler 2");
  tap("spoilerBuyButton");
  ASSERT_TRUE(shown(shop().ConfirmBuypanel));
  EXPECT_EQ(price_text(shop().ConfirmBuypanel), std::to_string(customs.spoilerPrice[2]));
  std::string car_name = shown_car().name();
  for (char& c : car_name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(shop().ConfirmCarText->text, "FOR " + car_name);
  // The panel's backdrop covers the menu's BACK; Escape closes the dialog, not the shop.
  EXPECT_NE(reached_at(*engine_, "Back"), engine_->find("Back"));
  press_back();
  EXPECT_FALSE(shown(shop().ConfirmBuypanel));
  EXPECT_EQ(menu().current_panel(), menu().modification_panel.get());

  // Another variant previewed under the open panel: BUY still buys the one it showed.
  tap("spoilerBuyButton");
  shop().SetSpoiler(4);
  tap("ConfirmBuyButton");
  EXPECT_EQ(stored("Vehicle0spoiler2"), 1);
  EXPECT_NE(stored("Vehicle0spoiler4"), 1);
  EXPECT_EQ(stored("Vehicle0spoiler"), 2);
  EXPECT_EQ(SaveData::Coins(), 100000 - customs.spoilerPrice[2]);

  // The not-enough-coins panel goes with Escape as well.
  SaveData::Coins(0);
  tap("SetNextPanel SensorSubPanel");
  tap("sensorBuyButton");
  ASSERT_TRUE(shown(menu().lock_Panel));
  press_back();
  EXPECT_FALSE(shown(menu().lock_Panel));
  EXPECT_EQ(menu().current_panel(), menu().modification_panel.get());

  // Leaving the shop another way closes what it had open.
  SaveData::Coins(100000);
  tap("sensorBuyButton");
  ASSERT_TRUE(shown(shop().ConfirmBuypanel));
  menu().NextPanelNamed("Freecoins_panel");
  EXPECT_FALSE(shown(shop().ConfirmBuypanel));
  EXPECT_EQ(stored("Vehicle0sensor"), -999);
}

}  // namespace
}  // namespace game::testing
