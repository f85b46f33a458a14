// Winning and losing: the won and lost panels, the coin count and its rule, the
// unlock, the rating prompt, the banners, the rewarded-video rewards, and leaving.
#include <string>

#include "GamePlayFixture.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Text.h"

namespace game::testing {
namespace {

using Slot = _ads_manager::Slot;

// Plays levels to a win or a loss in the real gameplay scene and checks what is stored, what the
// panels show, which banners stand and which scene follows. Most tests start a level, set the
// finished count, then call the level manager or press its buttons. Coins carry over from one
// start to the next within a test, so tables that check the balance set it again for each case. A
// win is stored at once while the panel's count runs afterwards, so storage and display are
// checked at different moments.
class LevelOutcomeTest : public GamePlayTest {
 protected:
  // Wins `level` with `finished` levels already finished and runs until the coins are paid.
  void win(int level, int finished) {
    start(level);
    // Set after the start and before the win: the win compares the level with this count to tell a
    // first win from a replay.
    SaveData::level(finished);
    gm().MissionComplete(0.0f);
    // coins_paid() marks the end of the count on the panel, not the moment of storing. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(run_until([this] { return gm().coins_paid(); }, 10.0f));
  }
  std::string coin_text() { return gm().coinText->text; }
  std::string total_text() { return gm().TotalCointText->text; }
};

// A win is a first win when the level lies above the finished count: level 12 with 11 finished
// pays 12 * 25 = 300 and raises the count to 12, but with 12 finished it pays 50. Level 500 pays
// 500 * 25 = 12,500 while the count stays at 499.
TEST_F(LevelOutcomeTest, AWonLevelPaysItsNumberTimes25TheFirstTimeAnd50OnAReplay) {
  struct Case {
    int level, finished;
    int bonus, level_after;
    std::string shown;
  };
  const Case cases[] = {
      {12, 11, 300, 12, "300"},        // first win of level 12
      {12, 12, 50, 12, "50"},          // replay
      {7, 20, 50, 20, "50"},           // replay of an old level leaves the unlock alone
      {40, 39, 1000, 40, "1,000"},     // grouped thousands
      {499, 498, 12475, 499, "12,475"},
      {500, 499, 12500, 499, "12,500"},  // the last level pays but unlocks nothing more
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    SaveData::Coins(200);
    win(c.level, c.finished);
    EXPECT_EQ(SaveData::Coins(), 200 + c.bonus);
    EXPECT_EQ(SaveData::level(), c.level_after);
    EXPECT_EQ(coin_text(), c.shown);
    // The total is compared through the current culture's formatter, whereas `shown` holds literal
    // commas, so the table needs a culture that groups thousands with commas.
    EXPECT_EQ(total_text(), services::Culture::current().n0(static_cast<long long>(200 + c.bonus)));
    auto events = services::Analytics::recent();
    ASSERT_FALSE(events.empty());
    // The win's event has to be the newest one, so nothing else may be recorded between the win
    // and the end of the count.
    EXPECT_EQ(events.back()["event"], "level_complete_v59");
    EXPECT_EQ(events.back()["level_index"], c.level);
    EXPECT_TRUE(run().settled());
  }
}

// Follows one win along its timeline, with looks at about 0, 0.1, 1.1, 2.1 and 3.2 seconds. The
// stored balance is 200 + 12 * 25 = 500 from the first look on, while the shown total stays at 200
// until the count has begun.
TEST_F(LevelOutcomeTest, TheWinIsStoredAtOnceAndTheWonPanelCountsWhatIsStored) {
  SaveData::Coins(200);
  start(12);
  SaveData::level(11);
  gm().MissionComplete(0.0f);
  // No frame has run since the call, so these values must be written inside MissionComplete itself
  // and not by a routine that runs later.
  EXPECT_EQ(SaveData::level(), 12);  // unlock and coins before the panel
  EXPECT_EQ(SaveData::Coins(), 500);
  simulate(0.1f);
  EXPECT_TRUE(shown(gm()._level_complete_panel));
  EXPECT_FALSE(shown(gm()._HUD));
  EXPECT_FALSE(car().active_self());
  EXPECT_FALSE(gm().GameOver_Text->object().active_self());
  // The balance before the win shows with the panel (never "TOTAL 0"), and the count starts from it.
  EXPECT_EQ(total_text(), "200");
  simulate(1.0f);
  EXPECT_EQ(total_text(), "200");

  simulate(1.0f);  // half way through the count
  // std::stoi stops at the first character that is not a digit, which is enough here because a
  // bonus of 300 has no thousands separator. The bounds leave room around the midpoint of 150.
  int shown_amount = std::stoi(coin_text());
  EXPECT_GT(shown_amount, 100);
  EXPECT_LT(shown_amount, 200);
  auto* cash = gm().object().get_component<engine::AudioSource>();
  EXPECT_TRUE(cash->is_playing());
  EXPECT_TRUE(cash->loop);
  EXPECT_EQ(cash->pitch, 2.0f);
  // The panel's animation is off while the amounts count up and comes back with the normal pitch
  // once the count ends.
  EXPECT_FALSE(gm()._level_complete_panel->get_component<engine::Animation>()->enabled());

  simulate(1.1f);
  EXPECT_TRUE(gm().coins_paid());
  EXPECT_EQ(SaveData::Coins(), 500);
  EXPECT_EQ(total_text(), "500");
  EXPECT_EQ(cash->pitch, 1.0f);
  EXPECT_FALSE(cash->loop);
  EXPECT_TRUE(gm()._level_complete_panel->get_component<engine::Animation>()->enabled());
}

TEST_F(LevelOutcomeTest, AWinIsOnDiskWithItsCoinsTheMomentTheCarReachesTheBay) {
  struct Case {
    const char* leave;  // the button pressed right after the win, or none
    int level, finished;
    int coins;
  };
  const Case cases[] = {
      {"next", 12, 11, 200 + 300},  // NEXT in the same second: unlock and coins kept
      {"home", 12, 11, 200 + 300},
      {nullptr, 12, 11, 200 + 300},  // a crash before the panel: the store file is all there is
      {nullptr, 500, 499, 200 + 12500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.leave ? c.leave : "crash") + " on level " + std::to_string(c.level));
    SaveData::Coins(200);
    start(c.level);
    SaveData::level(c.finished);
    // The win comes through the car's contact with the bay, as in play. In the cases without a
    // button no frame runs after it, so the file must already be complete when this call returns.
    body().on_trigger_enter(trigger_contact(level_object("Finish")));
    if (c.leave) {
      // The panel would only appear in a later frame; showing it by hand lets its button be
      // pressed in the same moment as the win.
      gm()._level_complete_panel->set_active(true);
      ASSERT_TRUE(click(c.leave));
      simulate(1.5f);
    }
    // A second connection reads what was committed to the file, not what the running game merely
    // holds in memory.
    auto reopened = engine::KeyValueStore::open(store_file());
    // The finished count never becomes 500, so for the last level it stays at 499 and the separate
    // marker is what records the win.
    EXPECT_EQ(reopened->get_int("LevelsUnlocked", 0), c.level < 500 ? c.level : c.finished);
    EXPECT_EQ(reopened->get_int("coins", 0), c.coins);
    EXPECT_EQ(reopened->get_int(GameManager::kLastLevelWonKey, 0), c.level == 500 ? 1 : 0);
  }
}

TEST_F(LevelOutcomeTest, TheLastLevelPaysItsBonusOnceAndThenAsAReplay) {
  SaveData::Coins(200);
  win(500, 499);
  EXPECT_EQ(SaveData::Coins(), 200 + 12500);
  // The marker and the coins reached the disk together.
  auto reopened = engine::KeyValueStore::open(store_file());
  EXPECT_EQ(reopened->get_int(GameManager::kLastLevelWonKey, 0), 1);
  EXPECT_EQ(reopened->get_int("coins", 0), 200 + 12500);
  // Lets go of the second connection before the next win writes to the same store.
  reopened.reset();

  win(500, 499);  // "LevelsUnlocked" stays 499: the marker makes it a replay
  // Without the marker, level 500 would lie above the finished count of 499 every time and pay
  // 12,500 again. With it the balance goes from 12,700 to 12,750.
  EXPECT_EQ(SaveData::Coins(), 200 + 12500 + 50);
  EXPECT_EQ(coin_text(), "50");
  EXPECT_EQ(SaveData::level(), 499);
}

TEST_F(LevelOutcomeTest, TheCountWaitsWhileTheRatingPromptIsShown) {
  SaveData::Coins(200);
  start(15);
  SaveData::level(14);
  body()._completed();  // level 15, not rated: the prompt, then the won panel at once
  frame();
  EXPECT_TRUE(shown(gm().rateUsPanel));
  EXPECT_TRUE(shown(gm()._level_complete_panel));
  // Longer than a whole count takes, so a text still at 0 shows that the prompt is holding the
  // count back.
  simulate(5.0f);
  EXPECT_EQ(coin_text(), "0");
  EXPECT_EQ(SaveData::level(), 15);  // neither the unlock nor the coins wait
  EXPECT_EQ(SaveData::Coins(), 200 + 15 * 25);
  ASSERT_TRUE(click("rateClose"));
  ASSERT_TRUE(run_until([this] { return gm().coins_paid(); }, 3.0f));
  EXPECT_EQ(SaveData::Coins(), 200 + 15 * 25);
}

// The repeats come before any frame has run and again in the middle of the count. The first win
// already raised the finished count to 12, so a repeat taken as a replay would add 50 and end at
// 550.
TEST_F(LevelOutcomeTest, CallingMissionCompleteTwicePaysOnce) {
  SaveData::Coins(200);
  start(12);
  SaveData::level(11);
  gm().MissionComplete(0.0f);
  gm().MissionComplete(0.025f);
  simulate(1.5f);
  gm().MissionComplete(0.0f);
  simulate(3.0f);
  EXPECT_EQ(SaveData::Coins(), 500);
}

// The first outcome stands and later calls of either kind are ignored. The four seconds in the
// second half outlast a full count, so coins_paid() would have turned true if the late win had
// been accepted.
TEST_F(LevelOutcomeTest, ALevelIsDecidedOnce) {
  start(12);
  gm().MissionComplete(0.0f);
  gm().MissionFail(0.0f);
  simulate(0.5f);
  EXPECT_TRUE(shown(gm()._level_complete_panel));
  EXPECT_FALSE(shown(gm()._level_fail_panel));

  start(12);
  gm().MissionFail(0.0f);
  gm().MissionComplete(0.0f);
  gm().MissionFail(0.0f);
  simulate(4.0f);
  EXPECT_TRUE(shown(gm()._level_fail_panel));
  EXPECT_FALSE(shown(gm()._level_complete_panel));
  EXPECT_FALSE(gm().coins_paid());
}

TEST_F(LevelOutcomeTest, TheLostPanelFollowsAfterTheDelay) {
  start(12);
  gm().ShowLevelText("LEVEL FAILED");
  gm().MissionFail(0.25f);
  // The looks at 0.2 and 0.3 seconds lie on either side of the 0.25 second delay; the run counts
  // as settled only once the panel is there.
  simulate(0.2f);
  EXPECT_FALSE(shown(gm()._level_fail_panel));
  EXPECT_FALSE(run().settled());
  simulate(0.1f);
  EXPECT_TRUE(shown(gm()._level_fail_panel));
  EXPECT_FALSE(shown(gm()._HUD));
  EXPECT_FALSE(car().active_self());
  EXPECT_FALSE(gm().GameOver_Text->object().active_self());
  EXPECT_TRUE(run().settled());
}

// The rule of three concerns wins only: winning level 9 leaves out the large banner, losing level
// 9 shows it. Without a large banner the small ones take the middle positions, otherwise they move
// left to make room.
TEST_F(LevelOutcomeTest, TheEndOfALevelArrangesTheBanners) {
  struct Case {
    int level;
    bool won;
    std::optional<BannerPosition> small, small2, large;
  };
  const Case cases[] = {
      {11, true, BannerPosition::TopLeft, BannerPosition::BottomLeft, BannerPosition::BottomRight},
      {12, true, BannerPosition::Top, BannerPosition::Bottom, std::nullopt},
      {9, true, BannerPosition::Top, BannerPosition::Bottom, std::nullopt},  // multiples of 3: no large banner
      {3, true, BannerPosition::Top, BannerPosition::Bottom, std::nullopt},
      {10, true, BannerPosition::TopLeft, BannerPosition::BottomLeft, BannerPosition::BottomRight},
      {9, false, BannerPosition::TopLeft, BannerPosition::BottomLeft, BannerPosition::BottomRight},  // lost: as for pause
  };
  with_ads = true;
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + (c.won ? " won" : " lost"));
    start(c.level);
    // Also checks that the start has cleared the banners which the previous case left standing.
    EXPECT_EQ(ads().banner(Slot::GamePlayBanner), BannerPosition::Top);
    EXPECT_EQ(ads().banner(Slot::LargeBanner), std::nullopt);
    if (c.won)
      gm().MissionComplete(0.0f);
    else
      gm().MissionFail(0.0f);
    // Checked without running a frame, so the banners must be arranged within the call that
    // decides the level.
    EXPECT_EQ(ads().banner(Slot::GamePlayBanner), std::nullopt);
    EXPECT_EQ(ads().banner(Slot::SmallBanner), c.small);
    EXPECT_EQ(ads().banner(Slot::SmallBanner2), c.small2);
    EXPECT_EQ(ads().banner(Slot::LargeBanner), c.large);
  }
}

// ---------------------------------------------------------------- rewards

TEST_F(LevelOutcomeTest, TheDoublingVideoShowsTwiceTheRewardAndPaysItOnceMore) {
  struct Case {
    std::string locale;
    std::string first, doubled, total;
  };
  // Level 40 pays 40 * 25 = 1,000, the video pays the same again, and with the 200 at the start
  // the total is 2,200. Only the grouping sign differs between the rows; French uses a narrow
  // no-break space.
  const Case cases[] = {
      {"en_US", "1,000", "2,000", "2,200"},
      {"de_DE", "1.000", "2.000", "2.200"},
      {"fr_FR", "1\u202f000", "2\u202f000", "2\u202f200"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    services::Culture::set_current(c.locale);
    SaveData::Coins(200);
    win(40, 39);
    EXPECT_EQ(coin_text(), c.first);
    gm().Reward2();
    EXPECT_EQ(coin_text(), c.doubled);
    EXPECT_EQ(SaveData::Coins(), 2200);
    EXPECT_EQ(total_text(), c.total);
    EXPECT_FALSE(gm().adButton->active_self());
    gm().Reward2();  // once per win
    EXPECT_EQ(SaveData::Coins(), 2200);
    EXPECT_EQ(coin_text(), c.doubled);
  }
}

TEST_F(LevelOutcomeTest, ADoublingVideoWatchedDuringTheCountPaysAtOnceInACommitOfItsOwn) {
  SaveData::Coins(200);
  start(12);
  SaveData::level(11);
  gm().Reward2();  // before the win there is nothing to double
  EXPECT_EQ(SaveData::Coins(), 200);
  gm().MissionComplete(0.0f);
  // Falls inside the count, which starts a little over one second after the win and ends after
  // about three.
  simulate(1.8f);
  gm().Reward2();
  EXPECT_EQ(engine::KeyValueStore::open(store_file())->get_int("coins", 0), 200 + 2 * 300);
  ASSERT_TRUE(run_until([this] { return gm().coins_paid(); }, 5.0f));
  EXPECT_EQ(SaveData::Coins(), 200 + 2 * 300);
  // The count must finish on the doubled amount; ending on the 300 it started out for would undo
  // what the video showed.
  EXPECT_EQ(coin_text(), "600");
  EXPECT_EQ(total_text(), "800");
  gm().Reward2();
  EXPECT_EQ(SaveData::Coins(), 800);
}

TEST_F(LevelOutcomeTest, TheRewardButtonsAskForVideosWithTheirRewardKinds) {
  with_ads = true;
  start(12);
  // A value neither button asks for, so the 0 below can only come from the click.
  ads().reward = -1;
  gm()._level_fail_panel->set_active(true);
  ASSERT_TRUE(click("skip"));
  EXPECT_EQ(ads().reward, 0);
  gm()._level_fail_panel->set_active(false);
  gm()._level_complete_panel->set_active(true);
  ASSERT_TRUE(click("adButton"));
  EXPECT_EQ(ads().reward, 1);
}

TEST_F(LevelOutcomeTest, SkippingALostLevelUnlocksItAndLoadsTheNextWithoutCoins) {
  SaveData::Coins(200);
  start(7);
  SaveData::level(6);
  gm().MissionFail(0.0f);
  simulate(0.5f);
  // Raises the finished count from 6 to 7, selects level 8 and asks for the scene again. The load
  // happens in the next frame, after which gm() is the new level's manager.
  gm().Reward1();  // the skip video was watched
  frame();
  EXPECT_EQ(SaveData::level(), 7);
  EXPECT_EQ(SaveData::_current_level_selected, 8);
  EXPECT_EQ(active_scene(), "GamePlay");
  EXPECT_EQ(gm()._current_level_info->get_component<engine::Text>()->text, "LEVEL 8");
  EXPECT_EQ(SaveData::Coins(), 200);
}

TEST_F(LevelOutcomeTest, SkipRewardsNeverLowerTheUnlockOrPassTheLastLevel) {
  struct Case {
    int level, finished, level_after;
    std::string scene;
  };
  const Case cases[] = {
      {7, 20, 20, "GamePlay"},    // an old level: the unlock stays
      {499, 498, 499, "GamePlay"},
      {500, 499, 499, "MainMenu"},  // the last level: nothing to unlock, the menu follows
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    start(c.level);
    SaveData::level(c.finished);
    gm().Reward1();
    // Both grants arrive before a frame has run, so the same manager receives them and has to
    // refuse the second: from level 7 the selection becomes 8, not 9.
    gm().Reward1();  // a second grant does not skip another level
    frame();
    EXPECT_EQ(SaveData::level(), c.level_after);
    EXPECT_EQ(active_scene(), c.scene);
    EXPECT_EQ(SaveData::_current_level_selected, std::min(c.level + 1, 500));
  }
}

// ---------------------------------------------------------------- leaving

TEST_F(LevelOutcomeTest, NextFromTheLastLevelReturnsToTheMenuAndHidesTheLargeBanner) {
  with_ads = true;
  start(500);
  gm().MissionComplete(0.0f);
  // Level 500 is not a multiple of 3, so its win does show the large banner; without it the check
  // after Next() would prove nothing.
  ASSERT_EQ(ads().banner(Slot::LargeBanner), BannerPosition::BottomRight);
  gm().Next();
  EXPECT_EQ(ads().banner(Slot::LargeBanner), std::nullopt);
  frame();
  EXPECT_EQ(active_scene(), "MainMenu");
  EXPECT_EQ(SaveData::_current_level_selected, 500);
}

TEST_F(LevelOutcomeTest, TheDelayedReloadHidesEveryBanner) {
  with_ads = true;
  start(12);
  gm().MissionComplete(0.0f);
  GameManager* before = &gm();
  gm()._change_scene();
  // The second request falls into the wait of the first. The old manager must still be there after
  // 0.9 seconds and replaced after 1.1.
  gm()._change_scene();
  simulate(0.9f);
  // `before` is only compared as an address; once the scene has reloaded, the object it pointed to
  // must not be used.
  EXPECT_EQ(GameManager::_instance.get(), before);
  simulate(0.2f);
  EXPECT_NE(GameManager::_instance.get(), before);
  EXPECT_EQ(active_scene(), "GamePlay");
  // The new level manager shows the gameplay banner again; the others stay hidden.
  EXPECT_EQ(ads().banner(Slot::SmallBanner), std::nullopt);
  EXPECT_EQ(ads().banner(Slot::SmallBanner2), std::nullopt);
  EXPECT_EQ(ads().banner(Slot::LargeBanner), std::nullopt);
}

TEST_F(LevelOutcomeTest, LeavingForTheMenuWithAnAdvertWorksFromAPausedLevel) {
  with_ads = true;
  interstitial->loaded = true;
  start(12);
  ASSERT_TRUE(click("Pause"));
  frame();
  // Made ready again so that leaving has an advert to show after the level was paused.
  interstitial->loaded = true;
  gm().GamePaused();
  ASSERT_EQ(time_scale(), 0.0f);
  gm().HomeInterstitial();
  // Counts every show since the test began, not just those of the call above.
  EXPECT_EQ(interstitial->shows, 2);
  // The time scale is still 0 here, so the way to the menu must not depend on scaled time, which
  // would never advance.
  simulate(1.2f);
  EXPECT_EQ(active_scene(), "MainMenu");
}

}  // namespace
}  // namespace game::testing
