// The game's rules as the monkey checks them, through the real scenes: each rule catches
// the fault it was made for (the payment amounts come from the rules given, not from the
// code's constants).
#include <functional>
#include <optional>
#include <string>

#include "CustomsFixture.h"
#include "content/RewardSettings.h"
#include "engine/Invariants.h"
#include "game/GameInvariants.h"
#include "game/customs/CustomsKeys.h"

namespace game::testing {
namespace {

class GameRulesTest : public CustomsTest {
 protected:
  void SetUp() override {
    CustomsTest::SetUp();
    with_ads = true;
    rules = content::load_payment_rules();
  }
  // Builds the rule set (after any change to `rules`).
  void watch() { add_game_invariants(invariants, rules); }
  // Runs frames, checking after each; the first broken rule's name, or nothing.
  std::optional<std::string> play(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      frame();
      if (auto v = invariants.check(*engine_)) return v->name + ": " + v->message;
    }
    return std::nullopt;
  }
  engine::RigidBody& car_body() { return *gm()._vehicles->get_component<engine::RigidBody>(); }
  PaymentRules rules;
  engine::Invariants invariants;
};

TEST_F(GameRulesTest, TheRulesTakeTheirAmountsFromTheRulesGivenNotFromTheCode) {
  for (int per_level : {25, 24}) {
    SCOPED_TRACE(per_level);
    invariants = engine::Invariants();
    rules.coins_per_level = per_level;
    watch();
    start(12);
    SaveData::level(11);
    ASSERT_EQ(play(0.1f), std::nullopt);
    body().on_trigger_enter(trigger_contact(level_object("Finish")));
    const auto broken = play(0.5f);
    if (per_level == 25) {
      EXPECT_EQ(broken, std::nullopt);
    } else {
      ASSERT_TRUE(broken.has_value());  // 300 paid where the rules say 288
      EXPECT_EQ(broken->rfind("coins change only by a payment or purchase the rules allow", 0), 0u) << *broken;
    }
  }
}

TEST_F(GameRulesTest, ACarOrItemOwnedWithoutItsPriceBreaksARule) {
  struct Case {
    const char* what;
    int car1_price;  // the price list's car 1, as the rules read it
    std::function<void()> fault;
  };
  const Case cases[] = {
      {"a car for nothing", 5000, [] { engine::KeyValueStore::current()->set_int(SaveData::vehicle_key(1), 1); }},
      {"a car at a price list of 0", 0, [] { SaveData::buy_vehicle(1, 0); }},
      {"a shop item for too little", 5000,
       [] {
         SaveData::add_coins(-1);
         engine::KeyValueStore::current()->set_int(customs_key(0, kSensor), 1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    invariants = engine::Invariants();
    rules.car_prices.at(1) = c.car1_price;
    watch();
    store_->remove(SaveData::vehicle_key(1));
    store_->remove(customs_key(0, kSensor));
    SaveData::Coins(100000);
    open_menu();
    ASSERT_EQ(play(0.1f), std::nullopt);
    c.fault();
    const auto broken = play(0.1f);
    ASSERT_TRUE(broken.has_value());
    EXPECT_EQ(broken->rfind("a car or item becomes owned only with its price paid", 0), 0u) << *broken;
  }
}

TEST_F(GameRulesTest, ARewardGrantedToAnotherPlaceBreaksARule) {
  watch();
  SaveData::Coins(200);
  start(1);
  SaveData::level(0);
  body().on_trigger_enter(trigger_contact(level_object("Finish")));
  ASSERT_EQ(play(3.5f), std::nullopt);
  ASSERT_TRUE(click("adButton"));  // the doubling of level 1 is asked for
  ASSERT_EQ(play(0.1f), std::nullopt);
  ASSERT_TRUE(click("next"));
  ASSERT_EQ(play(0.2f), std::nullopt);
  // The grant as it once was: the active level's skip instead of the doubling that was asked.
  ads().pending_reward.reset();
  ++ads().rewards_granted;
  gm().Reward1();
  const auto broken = play(0.1f);
  ASSERT_TRUE(broken.has_value());
  EXPECT_EQ(broken->rfind("a reward is paid only to the place that asked", 0), 0u) << *broken;
}

TEST_F(GameRulesTest, ADialogOverAnotherPanelAndACarOffTheLotStillPlayingBreakRules) {
  watch();
  SaveData::Coins(100000);
  open_shop();
  ASSERT_EQ(play(0.1f), std::nullopt);
  tap("SetNextPanel SensorSubPanel");
  tap("sensorBuyButton");
  ASSERT_EQ(play(0.1f), std::nullopt);
  menu().NextPanelNamed("Freecoins_panel");
  shop().ConfirmBuypanel->set_active(true);  // the confirmation as it once outlived the shop
  auto broken = play(0.1f);
  ASSERT_TRUE(broken.has_value());
  EXPECT_EQ(broken->rfind("a shown dialog's panel is shown", 0), 0u) << *broken;

  invariants = engine::Invariants();
  watch();
  start(12);
  body().set_enabled(false);  // a car body that does not notice it left the lot
  car_body().teleport(engine::Vec3(0.0f, -5.0f, 0.0f), engine::Quat());
  car_body().set_kinematic(true);
  broken = play(4.0f);
  ASSERT_TRUE(broken.has_value());
  EXPECT_EQ(broken->rfind("a car that left the lot loses within a few seconds", 0), 0u) << *broken;
}

}  // namespace
}  // namespace game::testing
