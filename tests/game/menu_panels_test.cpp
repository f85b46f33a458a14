// The menu's panel history, Back, the sound switch, quitting, the coin counter, the
// garage framing and the hand-over to the gameplay scene, through the real menu scene.
#include <algorithm>

#include "vehicle/CameraRig.h"
#include "MenuFixture.h"
#include "game/menu/MenuFocus.h"

namespace game::testing {
namespace {

using Names = std::vector<std::string>;

// The flag and the time scale are set to the wrong values before the menu exists, so the checks
// below can pass only if opening the menu resets both.
TEST_F(MenuTest, CreationStartsTheHistoryWithTheMainPanelAndTheFirstFrameRecordsTheTutorial) {
  SaveData::is_game_completed = true;  // left over from a level
  engine_->time().set_time_scale(0.0f);
  open_menu();
  EXPECT_FALSE(SaveData::is_game_completed);
  EXPECT_EQ(time_scale(), 1.0f);
  EXPECT_EQ(history(), Names{"MenuPanel"});
  EXPECT_TRUE(menu().history_holds());
  EXPECT_EQ(SaveData::tutorial(), 1);
  EXPECT_TRUE(car(0).active_self());
  EXPECT_FALSE(car(1).active_self());
}

// The history is a stack that may hold the same panel more than once. Opening a panel appends it,
// and Back drops the last entry and shows the one before, down to the main panel.
TEST_F(MenuTest, TheHistoryGrowsWithEveryOpenedPanelAndBackReturnsThroughIt) {
  open_menu();
  // Reading the click count also resets it, so this call discards whatever opening the menu
  // counted. Below, three opened panels give 3, and the ignored fourth call then gives 0.
  clicks();
  tap("NextPanel garage_panel");
  tap("NextPanel modification_panel");
  menu().NextPanel(*menu().garage_panel);  // A, B, A again
  EXPECT_EQ(history(), (Names{"MenuPanel", "garage_panel", "modification_panel", "garage_panel"}));
  EXPECT_EQ(clicks(), 3);
  EXPECT_TRUE(menu().history_holds());

  menu().NextPanel(*menu().garage_panel);  // the panel shown already: nothing, silently
  EXPECT_EQ(history().size(), 4u);
  EXPECT_EQ(clicks(), 0);

  // From four entries this Back leaves MenuPanel, garage_panel, modification_panel, so the
  // customisation panel shows again. The next two reach the garage and then the main panel.
  tap("Back");
  EXPECT_EQ(menu().current_panel(), menu().modification_panel.get());
  EXPECT_TRUE(menu().history_holds());
  tap("Back");
  tap("Back");
  EXPECT_EQ(history(), Names{"MenuPanel"});
  EXPECT_TRUE(menu().MenuPanel->active_self());
}

// With a single entry there is nothing to return to, so Back pushes the quit panel instead of
// emptying the history. That push makes no click, unlike a panel opened by its button.
TEST_F(MenuTest, BackOnTheMainPanelOpensTheQuitPanelSilentlyAndBackAgainReturns) {
  open_menu();
  clicks();
  menu().Back();
  EXPECT_EQ(history(), (Names{"MenuPanel", "QuitPanel"}));
  EXPECT_FALSE(menu().MenuPanel->active_self());
  EXPECT_TRUE(menu().QuitPanel->active_self());
  EXPECT_EQ(clicks(), 0);
  EXPECT_TRUE(menu().history_holds());
  tap("Back");
  EXPECT_EQ(history(), Names{"MenuPanel"});
  EXPECT_TRUE(menu().MenuPanel->active_self());

  // The history is down to the main panel again, so Back brings up the quit panel, whose button
  // must be showing before it can be tapped.
  menu().Back();
  tap("Quit");
  EXPECT_TRUE(engine_->quit_requested());
}

TEST_F(MenuTest, TheEscapeKeyIsBack) {
  open_menu();
  tap("NextPanel Freecoins_panel");
  press_back();
  EXPECT_EQ(history(), Names{"MenuPanel"});
}

// Whether the banner shows after Back depends on the panel returned to, not on the one left. Each
// step below therefore returns to a known panel and reads the slot afresh.
TEST_F(MenuTest, ReturningToTheGarageShowsTheSecondSmallBannerAndToTheOtherPanelsHidesIt) {
  auto banner = [&] { return ads().banner(_ads_manager::Slot::SmallBanner2); };
  open_menu();
  tap("NextPanel garage_panel");
  EXPECT_EQ(banner(), BannerPosition::Bottom);  // the garage button shows it
  tap("NextPanel modification_panel");
  EXPECT_FALSE(banner().has_value());  // and the customisation button hides it
  tap("Back");
  EXPECT_EQ(banner(), BannerPosition::Bottom);  // back in the garage
  tap("NextPanel modification_panel");
  // The daily panel is opened on top of the customisation panel so that Back lands on
  // customisation, a return that must leave the banner hidden.
  menu().NextPanel(*menu().daily_panel);
  tap("Back");
  EXPECT_FALSE(banner().has_value());  // back on the customisation panel
  tap("Back");
  // The banner is put up by hand before Back, so that finding it gone proves that Back hid it and
  // not that it was already hidden.
  ads().SmallBannerShow2(BannerPosition::Bottom);
  tap("Back");
  EXPECT_FALSE(banner().has_value());  // back on the main panel
  tap("NextPanel Freecoins_panel");
  ads().SmallBannerShow2(BannerPosition::Bottom);
  tap("Back");
  EXPECT_FALSE(banner().has_value());
}

// The two faces are separate objects, so both are checked after each change: exactly one may be
// active, and it must agree with the audio state.
TEST_F(MenuTest, TheSoundSwitchPausesAllAudioAndShowsOneFace) {
  open_menu();
  EXPECT_TRUE(menu().soundOn->active_self());
  EXPECT_FALSE(menu().SoundOff->active_self());
  tap("music");
  EXPECT_FALSE(MainMenu::isMusic);
  EXPECT_TRUE(engine_->audio_paused());
  EXPECT_FALSE(menu().soundOn->active_self());
  EXPECT_TRUE(menu().SoundOff->active_self());

  // The switch lives for the process: the next menu shows it off, and so does play.
  open_menu();
  EXPECT_TRUE(menu().SoundOff->active_self());
  start();
  EXPECT_TRUE(engine_->audio_paused());
}

TEST_F(MenuTest, TheCoinCounterGroupsDigitsAndIsRewrittenOnlyWhenStale) {
  struct Case {
    const char* locale;
    int coins;
    std::string shown;
  } cases[] = {
      {"en_US", 200, "200"},
      {"en_US", 1234567, "1,234,567"},
      {"de_DE", 1234567, "1.234.567"},
  };
  // The culture and the coins are set before the menu opens, because the text is checked straight
  // after opening, with no further frame run here.
  for (const auto& c : cases) {
    services::Culture::set_current(c.locale);
    SaveData::Coins(c.coins);
    open_menu();
    EXPECT_EQ(menu().CoinsText->text, c.shown) << c.locale;
  }
  // The last case left the de_DE culture and 1234567 coins in force, so one frame must replace
  // this text with the dotted form even though the coins did not change.
  menu().CoinsText->text = "stale";
  frame();
  EXPECT_EQ(menu().CoinsText->text, "1.234.567");
}

// Each frame covers a fixed fraction of the gap that remains, so the offset nears its target
// without a set end time. At 60 frames a second and a rate of 4 the fraction is about 0.067: from
// x = 0 towards -0.6, the first step is about -0.04.
TEST_F(MenuTest, TheGarageFramingEasesAtFourPerSecondAndBack) {
  open_menu();
  garageOrbit& orbit = *menu().garageOrbit;
  EXPECT_EQ(orbit.offset, engine::Vec3(0.0f, 0.0f, -1.0f));
  tap("NextPanel garage_panel");
  // Read after the tap, because frames run by the tap may already have moved the offset. The next
  // frame's step is computed from this value.
  const engine::Vec3 before = orbit.offset;
  frame();
  const float t = kFrame * MainMenu::kFramingRate;
  EXPECT_NEAR(orbit.offset.x, before.x + (-0.6f - before.x) * t, 1e-5);
  EXPECT_NEAR(orbit.offset.y, before.y + (0.25f - before.y) * t, 1e-5);
  EXPECT_FLOAT_EQ(orbit.offset.z, -1.0f);
  // After 180 frames only a few millionths of the gap are left, well inside the tolerance of
  // 0.001.
  simulate(3.0f);
  EXPECT_NEAR(orbit.offset.x, -0.6f, 1e-3);
  EXPECT_NEAR(orbit.offset.y, 0.25f, 1e-3);
  tap("Back");
  simulate(3.0f);
  EXPECT_NEAR(orbit.offset.x, 0.0f, 1e-3);
  EXPECT_NEAR(orbit.offset.y, 0.0f, 1e-3);
}

TEST_F(MenuTest, ALevelButtonLoadsTheGameplaySceneThreeSecondsLaterWithOrWithoutAnInterstitial) {
  for (bool loaded : {false, true}) {
    SCOPED_TRACE(loaded ? "an interstitial has loaded" : "no interstitial");
    interstitial->loaded = loaded;
    interstitial->shows = 0;
    // The counter is static and outlives the menu, so each case clears it, or a request from the
    // first case would show up in the second.
    _ads_manager::InterstitalRequested = 0;
    open_menu();
    tap("NextPanel level_panel_parent");
    tap("Level 1");
    EXPECT_EQ(SaveData::_current_level_selected, 1);
    EXPECT_FALSE(menu().level_panel_parent->active_self());
    EXPECT_TRUE(menu().loading_panel->active_self());
    EXPECT_EQ(history(), (Names{"MenuPanel", "level_panel_parent"}));  // the history stays as it was
    simulate(1.0f);
    EXPECT_EQ(interstitial->shows, loaded ? 1 : 0);
    EXPECT_EQ(_ads_manager::InterstitalRequested, loaded ? 0 : 1);
    // 1.0 and 1.9 seconds come to 2.9, just short of the three-second delay, so the menu must
    // still be active. The next 0.2 passes it.
    simulate(1.9f);
    EXPECT_EQ(active_scene(), "MainMenu");
    simulate(0.2f);
    EXPECT_EQ(active_scene(), "GamePlay");
    EXPECT_EQ(GameManager::_instance->object().scene()->name(), "GamePlay");
  }
}

// Once a level has been chosen, every other way to navigate is tried during the wait. The first
// choice must stand: level 1 stays selected although level 2 is asked for later.
TEST_F(MenuTest, TapsDuringTheLoadingPanelNeitherStartASecondLoadNorChangeTheHistory) {
  open_menu();
  tap("NextPanel level_panel_parent");
  menu()._load_level(1);
  menu()._load_level(1);  // a double tap
  menu().Back();          // the back key during loading
  press_back();
  menu().NextPanel(*menu().garage_panel);
  menu()._load_level(2);
  EXPECT_EQ(SaveData::_current_level_selected, 1);
  EXPECT_EQ(history(), (Names{"MenuPanel", "level_panel_parent"}));
  EXPECT_TRUE(menu().loading_panel->active_self());
  int loads = 0;
  std::string last = active_scene();
  // Six seconds is twice the loading delay, leaving time for a second load to appear if one had
  // been queued.
  for (int i = 0; i < 6 * 60; ++i) {
    frame();
    if (active_scene() != last) ++loads, last = active_scene();
  }
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(active_scene(), "GamePlay");
  // Loading the gameplay scene twice in a row would not change the active scene's name, so the
  // loop above could miss it. Counting the level files loaded covers that case.
  EXPECT_EQ(std::count_if(loaded_paths.begin(), loaded_paths.end(),
                          [](const std::string& p) { return p.starts_with("Levels/"); }),
            1);
  EXPECT_EQ(SaveData::_current_level_selected, 1);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

class MenuFocusTest : public MenuTest {
 protected:
  // The key is held for one frame and up for the next, so that two calls with the same key count
  // as two separate presses.
  void key(engine::Key k) {
    engine_->input().set_key(k, true);
    frame();
    engine_->input().set_key(k, false);
    frame();
  }
  // An empty string stands for no focus, which lets the tests compare names without handling null.
  std::string focused() {
    auto* focus = engine_->find("MainMenu")->get_component<MenuFocus>();
    engine::Button* b = focus->focused();
    return b ? b->object().name() : "";
  }
};

TEST_F(MenuFocusTest, ArrowsMoveTheRingBetweenButtonsAndEnterPressesTheFocusedOne) {
  open_menu();
  EXPECT_EQ(focused(), "");
  EXPECT_FALSE(engine_->find("FocusRing"));
  key(engine::Key::Down);  // the first arrow focuses the button nearest the centre
  EXPECT_EQ(focused(), "NextPanel level_panel_parent");
  EXPECT_TRUE(engine_->find("FocusRing"));
  key(engine::Key::Down);
  EXPECT_EQ(focused(), "NextPanel daily_panel");  // straight below PLAY
  key(engine::Key::Left);
  EXPECT_EQ(focused(), "NextPanel Freecoins_panel");
  key(engine::Key::Left);
  EXPECT_EQ(focused(), "NextPanel garage_panel");
  key(engine::Key::Enter);
  EXPECT_EQ(menu().current_panel(), menu().garage_panel.get());
}

TEST_F(MenuFocusTest, AControllersDpadStepsTheRingOncePerPressAndAConfirms) {
  open_menu();
  // The pointer to member picks which button goes down. The pad's whole state is sent each time,
  // so connected stays true on release and only the button changes.
  auto press = [this](bool engine::Gamepad::*button) {
    engine::Gamepad g;
    g.connected = true;
    g.*button = true;
    engine_->input().set_gamepad(g);
    frame();
    frame();  // held: no second step
    g.*button = false;
    engine_->input().set_gamepad(g);
    frame();
  };
  press(&engine::Gamepad::dpad_down);
  EXPECT_EQ(focused(), "NextPanel level_panel_parent");
  press(&engine::Gamepad::dpad_down);
  EXPECT_EQ(focused(), "NextPanel daily_panel");
  press(&engine::Gamepad::dpad_left);
  EXPECT_EQ(focused(), "NextPanel Freecoins_panel");
  press(&engine::Gamepad::south);
  EXPECT_EQ(menu().current_panel(), menu().Freecoins_panel.get());
}

TEST_F(MenuFocusTest, APanelOverTheMenuKeepsTheFocusInsideItselfAndATouchHidesTheRing) {
  // With no coins the purchase cannot go through, so BUY opens the lock panel that this test
  // needs.
  SaveData::Coins(0);
  open_menu();
  tap("NextPanel garage_panel");
  tap("_load_vehicle next");
  tap("BUY");
  ASSERT_TRUE(menu().lock_Panel->active_self());
  // The first arrow gives the panel's button the focus, and the other three try to move it away.
  // All four directions are tried, since a button of the garage behind could lie in any of them.
  for (engine::Key k : {engine::Key::Left, engine::Key::Up, engine::Key::Right, engine::Key::Down}) {
    key(k);
    EXPECT_EQ(focused(), "CloseLockPanel");  // the only button the backdrop leaves reachable
  }
  key(engine::Key::Enter);
  EXPECT_FALSE(menu().lock_Panel->active_self());
  // The ring is brought back first, so that the empty name after the touch is the touch's doing
  // and not left from the closed panel.
  key(engine::Key::Right);
  EXPECT_NE(focused(), "");
  engine_->input().touch(1, engine::TouchPhase::Began, engine::Vec2(800.0f, 200.0f));
  frame();
  EXPECT_EQ(focused(), "");
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// The same key presses as the focus tests.
class PanelKeysTest : public MenuFocusTest {};

TEST_F(PanelKeysTest, TheFirstEnterPressesAButtonAtOnce) {
  open_menu();
  key(engine::Key::Enter);  // nothing focused yet: PLAY, nearest the centre, is pressed
  EXPECT_EQ(menu().current_panel(), menu().level_panel_parent.get());
  // Escape acts as Back here, undoing the panel that Enter opened.
  key(engine::Key::Escape);
  EXPECT_EQ(menu().current_panel(), menu().MenuPanel.get());
}

// Both outcomes start from level 12 and end with the same key. Winning moves the selection on to
// 13, while losing keeps 12, and in both cases a new GameManager shows that a level was loaded.
TEST_F(PanelKeysTest, EnterOnTheWonPanelPlaysTheNextLevelAndOnTheLostPanelRestarts) {
  struct Case {
    const char* what;
    bool won;
    int level_after;
  };
  const Case cases[] = {
      {"won: NEXT", true, 13},
      {"lost: RESTART", false, 12},
  };
  for (const auto& c : cases) {
    start(12);
    // As the car body decides a level: the flag, then the outcome.
    if (c.won) {
      SaveData::is_game_completed = true;
      gm().MissionComplete(0.0f);
    } else {
      SaveData::is_game_failed = true;
      gm().MissionFail(0.0f);
    }
    simulate(4.0f);  // the panel is up, the coins counted
    // Escape does nothing on an outcome panel.
    key(engine::Key::Escape);
    EXPECT_FALSE(gm().paused()) << c.what;
    // Kept only to compare addresses. The reload replaces this object, so the pointer must not be
    // dereferenced afterwards.
    const GameManager* before = &gm();
    key(engine::Key::Enter);
    simulate(4.0f);
    // A null instance would also differ from the old pointer, so this has to be ruled out before
    // the comparison means anything.
    ASSERT_NE(GameManager::_instance.get(), nullptr) << c.what << ": a level plays, not the menu";
    EXPECT_NE(GameManager::_instance.get(), before) << c.what << ": the level was loaded again";
    EXPECT_EQ(SaveData::_current_level_selected, c.level_after) << c.what;
  }
}

TEST_F(PanelKeysTest, RRestartsMMutesAndAWindowLeftDuringPlayPauses) {
  start(12);
  key(engine::Key::M);
  EXPECT_FALSE(MainMenu::isMusic);
  EXPECT_TRUE(engine_->audio_paused());
  key(engine::Key::M);
  EXPECT_TRUE(MainMenu::isMusic);
  // Losing the window's focus pauses play without any key. R is then pressed from the pause panel,
  // and the level it loads must start unpaused.
  engine_->send_app_focus(false);
  frame();
  EXPECT_TRUE(gm().paused());
  EXPECT_TRUE(shown(gm()._level_pause_panel));
  const GameManager* before = &gm();
  key(engine::Key::R);
  EXPECT_NE(GameManager::_instance.get(), before);  // the level loaded again
  EXPECT_FALSE(gm().paused());
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST_F(PanelKeysTest, TheCameraKeySwitchesToTheHighViewAndBack) {
  start(12);
  auto* rig = gm()._camera->parent()->get_component<engine::CameraRig>();
  ASSERT_NE(rig, nullptr);
  // The height is read before the first press, so the test holds for whatever the scene sets. The
  // high view is twice that, and the second press must restore it and not double it again.
  const float height = rig->height;
  key(engine::Key::C);
  EXPECT_FLOAT_EQ(rig->height, 2.0f * height);
  key(engine::Key::C);
  EXPECT_FLOAT_EQ(rig->height, height);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST_F(PanelKeysTest, TheQuitDialogOffersStayAndEnterStays) {
  open_menu();
  tap("NextPanel QuitPanel");
  key(engine::Key::Enter);  // the focus starts on STAY
  EXPECT_EQ(menu().current_panel(), menu().MenuPanel.get());
  EXPECT_FALSE(engine_->quit_requested());
  // The dialog is opened again because Enter closed it. This time the button itself is tapped, and
  // both ways must leave only the main panel in the history.
  tap("NextPanel QuitPanel");
  tap("Stay");
  EXPECT_EQ(history(), (std::vector<std::string>{"MenuPanel"}));
}

TEST_F(PanelKeysTest, ABoughtCarsSheetSaysOwnedInsteadOfItsPrice) {
  SaveData::Coins(100000);
  open_menu();
  tap("NextPanel garage_panel");
  tap("_load_vehicle next");
  engine::SceneObject& card = sheet(1);
  // The text is looked up on each call, so the same check before and after the purchase sees what
  // the sheet shows at that moment.
  auto price = [&] { return card.find_descendant("Price")->get_component<engine::Text>()->text; };
  EXPECT_NE(price(), "OWNED");
  tap("BUY");
  EXPECT_EQ(price(), "OWNED");
  EXPECT_FALSE(card.find_descendant("PriceCoin")->active_self());
  EXPECT_EQ(sheet(0).find_descendant("Price")->get_component<engine::Text>()->text, "OWNED");  // car 0 is everyone's
}

}  // namespace
}  // namespace game::testing
