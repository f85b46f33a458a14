// The timed reward on a real scene with the wall clock moved: available on a first launch,
// 24 hours to the second after a collect, a countdown that reaches zero while shown, and the
// faults: unreadable saved dates, a clock moved back, collecting twice.
#include "freecoins_fixture.h"

#include <cstdio>

#include "game/menu/oneDayReward.h"
#include "services/DateText.h"

namespace game::testing {
namespace {

using namespace std::chrono;

class TimedRewardTest : public FreeCoinsTest {
 protected:
  void SetUp() override {
    FreeCoinsTest::SetUp();
    build = [this](engine::Engine& e) {
      engine::SceneObject& widget = e.create_object("oneDayReward");
      auto& reward = widget.add_component<oneDayReward>();
      reward.txt_timer = add<engine::Text>(widget, "txt_timer").ref<engine::Text>();
      engine::SceneObject& button = child(widget, "RewardButton");
      button.add_component<engine::Button>().bind(reward, "GetReward");
      reward.RewardButton = button.ref();
    };
  }
  oneDayReward& reward() { return *engine().find("oneDayReward")->get_component<oneDayReward>(); }
  std::string timer() { return reward().txt_timer->text; }
  bool collectable() { return engine().find("RewardButton")->get_component<engine::Button>()->interactable(); }
  TimePoint saved_date() { return *services::from_round_trip(store().get_string("SavedDate", "")); }
  // The countdown "h:m:s" in seconds.
  long seconds_left() {
    long h = 0, m = 0, s = 0;
    EXPECT_EQ(std::sscanf(timer().c_str(), "%ld:%ld:%ld", &h, &m, &s), 3) << timer();
    return h * 3600 + m * 60 + s;
  }
};

// Saved dates keep 100 ns ticks.
void expect_same_time(engine::WallClock::TimePoint a, engine::WallClock::TimePoint b) { EXPECT_LT(std::chrono::abs(a - b), std::chrono::microseconds(1)); }

TEST_F(TimedRewardTest, AFirstLaunchCanCollectAtOnce) {
  engine::LogCapture log;
  open_menu();
  EXPECT_EQ(timer(), "Collect Reward!!");
  EXPECT_TRUE(collectable());
  EXPECT_TRUE(log.contains("StopCoroutine"));
}

TEST_F(TimedRewardTest, CollectingPays500AndWaits24HoursToTheSecond) {
  open_menu();
  const TimePoint collected = now();
  click("RewardButton");
  EXPECT_EQ(SaveData::Coins(), default_coins + 500);
  expect_same_time(saved_date(), collected + hours(24));
  EXPECT_FALSE(collectable());
  EXPECT_EQ(timer(), "23:59:59");
  simulate(1.0f);
  EXPECT_EQ(timer(), "23:59:58");
  // Back in the menu two hours later.
  move_clock(2.0);
  open_menu();
  EXPECT_EQ(timer(), "21:59:58");
  EXPECT_FALSE(collectable());
  // One second short of the 24 hours it still waits; at the second it is collectable.
  move_clock(22.0 - 3.0 / 3600.0);
  open_menu();
  EXPECT_FALSE(collectable());
  simulate(2.5f);
  EXPECT_EQ(timer(), "Collect Reward!!");
  EXPECT_TRUE(collectable());
}

TEST_F(TimedRewardTest, ACountdownReachingZeroWhileShownTurnsTheButtonOn) {
  store().set_string("SavedDate", services::to_round_trip(now() + seconds(3)));
  open_menu();
  EXPECT_FALSE(collectable());
  simulate(1.0f);
  EXPECT_EQ(timer(), "0:0:1");
  simulate(2.5f);
  EXPECT_EQ(timer(), "Collect Reward!!");
  EXPECT_TRUE(collectable());
}

TEST_F(TimedRewardTest, CollectingTwiceQuicklyPaysOnce) {
  open_menu();
  reward().GetReward();
  reward().GetReward();  // straight from code: the button's guard is not the only one
  click("RewardButton");
  frame();
  EXPECT_EQ(SaveData::Coins(), default_coins + 500);
}

TEST_F(TimedRewardTest, TheCoinsAndTheNextDateAreCommittedTogether) {
  open_menu();
  click("RewardButton");
  // A second connection sees only what was committed to the file.
  auto peek = engine::KeyValueStore::open(store().file());
  EXPECT_EQ(peek->get_int("coins", 0), default_coins + 500);
  EXPECT_EQ(*services::from_round_trip(peek->get_string("SavedDate", "")), saved_date());
}

TEST_F(TimedRewardTest, UnreadableSavedDatesMakeTheRewardAvailableWithALogLine) {
  const std::string german = services::to_general("de_DE", now() + hours(5));
  // The last two name years whose distance from now overflows the clock's arithmetic.
  for (std::string text : {std::string("garbage"), std::string("2026-12-2"), german, std::string(),
                           std::string("9999-12-31T23:59:59.9999999+14:00"),
                           std::string("0001-01-01T00:00:00.0000000-14:00")}) {
    store().set_string("SavedDate", text);
    engine::LogCapture log;
    open_menu();
    EXPECT_EQ(timer(), "Collect Reward!!") << text;
    EXPECT_TRUE(log.contains("SavedDate \"" + text + "\" cannot be read")) << text;
  }
}

TEST_F(TimedRewardTest, ADateSavedInTheCultureFormOfOlderVersionsStillCountsDown) {
  store().set_string("SavedDate", services::to_general("en_US", now() + hours(5)));
  open_menu();
  simulate(1.0f);
  EXPECT_EQ(timer(), "4:59:58");
  EXPECT_FALSE(collectable());
}

TEST_F(TimedRewardTest, AClockMovedBackNeverWaitsMoreThan24HoursNorPaysAgain) {
  open_menu();
  click("RewardButton");
  const TimePoint next = saved_date();
  move_clock(-30.0);  // the player sets the date back
  open_menu();
  EXPECT_FALSE(collectable());
  EXPECT_LE(seconds_left(), 24 * 3600);  // a day from now, not 54 hours
  EXPECT_GE(seconds_left(), 24 * 3600 - 1);
  expect_same_time(saved_date(), next);  // the held date stays in memory
  reward().GetReward();
  EXPECT_EQ(SaveData::Coins(), default_coins + 500);
  // A jump back while the countdown is shown is held too.
  move_clock(-10.0);
  simulate(1.5f);
  EXPECT_LE(seconds_left(), 24 * 3600);
  EXPECT_GE(seconds_left(), 24 * 3600 - 2);
  // The clock set right again, minutes after the first collection: nothing is due.
  move_clock(40.0 + 0.1);
  open_menu();
  EXPECT_FALSE(collectable());
  reward().GetReward();
  EXPECT_EQ(SaveData::Coins(), default_coins + 500);
}

}  // namespace
}  // namespace game::testing
