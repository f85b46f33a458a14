// The level manager: set-up, the back key, the command words, pause and resume,
// the control-mode and siren switches, and leaving the level in any button order.
#include <string>
#include <vector>

#include "GamePlayFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "vehicle/CameraRig.h"

namespace game::testing {
namespace {

using engine::Vec3;

// The object has to carry a Text component, because the result of the lookup is dereferenced
// without a check.
std::string label_of(const engine::Ref<engine::SceneObject>& o) { return o->get_component<engine::Text>()->text; }

// ---------------------------------------------------------------- set-up

TEST_F(GamePlayTest, SetUpBuildsTheChosenLevelWithTheSelectedCarOneUnitAboveTheSpawnObject) {
  // Starting from true makes the later check meaningful: set-up itself has to clear the flag, or
  // the new level would begin as already lost.
  SaveData::is_game_failed = true;  // left over from an earlier level
  SaveData::_current_level_selected = 12;
  // Ownership is stored before the car is selected, because set-up replaces a car that is not
  // owned with car 0.
  store_->set_int(SaveData::vehicle_key(3), 1);
  SaveData::Vehicle_Selected(3);
  engine_->load_scene_now(kGamePlayScene);

  // Levels are numbered from 1 and used as they are, while cars are counted from 0 and their
  // templates from 1. Level 12 therefore loads Level_12, but selected car 3 loads car4. The
  // comparison also fixes the order, level before car, and that nothing else is loaded.
  EXPECT_EQ(loaded_paths, (std::vector<std::string>{"Levels/Level_12", "Cars/car4"}));
  EXPECT_EQ(car().name(), "car4");
  EXPECT_EQ(label_of(gm()._current_level_info), "LEVEL 12");
  const Vec3 p = car().transform().position();
  EXPECT_NEAR(p.x, kSpawn.x, 1e-4f);
  EXPECT_NEAR(p.y, kSpawn.y + 1.0f, 1e-4f);
  EXPECT_NEAR(p.z, kSpawn.z, 1e-4f);
  EXPECT_NEAR(engine::to_euler_degrees(car().transform().rotation()).y, kSpawnYaw, 1e-3f);
  EXPECT_FALSE(SaveData::is_game_failed);
  EXPECT_EQ(time_scale(), 1.0f);
  EXPECT_TRUE(shown(gm()._HUD));
  auto events = services::Analytics::recent();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["event"], "level_start_v59");
  EXPECT_EQ(events.back()["level_index"], 12);
}

TEST_F(GamePlayTest, TheCameraRigFollowsTheCarInPlay) {
  start();
  // The rig component sits on the camera's parent object, not on the camera itself.
  auto* rig = gm()._camera->parent()->get_component<engine::CameraRig>();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->car.get(), car().get_component<engine::CarController>());
  EXPECT_TRUE(rig->rig_enabled);
}

TEST_F(GamePlayTest, TheSoundSwitchOfTheMenuSetsTheGlobalAudioPause) {
  MainMenu::isMusic = false;
  start();
  EXPECT_TRUE(engine_->audio_paused());
  MainMenu::isMusic = true;
  // The switch is read during set-up, so changing it in the middle of a level needs a reload to
  // take effect. Restart requests that reload and the following frame carries it out.
  gm()._buttons("restart");
  frame();
  EXPECT_FALSE(engine_->audio_paused());
}

// One row of the clamp test. The flag owned is copied into own_car before the level starts, so a
// row can select a car the player does not have.
struct ClampCase {
  int level, car;
  bool owned;
  std::string level_path, car_path, log_line;
};

// Levels clamp to the nearest end of 1 to 500, so 0 and -7 both become 1 and 501 becomes 500. Cars
// do not clamp to the nearest: 15, -1 and the unowned 5 all fall back to car 0, whose template is
// car1.
TEST_F(GamePlayTest, ALevelOrCarOutsideTheGameIsClampedWithALogLine) {
  const ClampCase cases[] = {
      {0, 3, true, "Levels/Level_1", "Cars/car4", "level 0 does not exist; playing level 1"},
      {-7, 3, true, "Levels/Level_1", "Cars/car4", "level -7 does not exist; playing level 1"},
      {501, 3, true, "Levels/Level_500", "Cars/car4", "level 501 does not exist; playing level 500"},
      // A car past the last one, or one the player does not own, would be a car they never bought.
      {12, 15, true, "Levels/Level_12", "Cars/car1", "the selected car 15 does not exist; using car 0"},
      {12, -1, true, "Levels/Level_12", "Cars/car1", "the selected car -1 does not exist; using car 0"},
      {12, 5, false, "Levels/Level_12", "Cars/car1", "the selected car 5 is not owned; using car 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log_line);
    // The recorded paths are compared exactly, so those of the previous row have to go. The
    // template cache is emptied as well, because rows share templates such as Levels/Level_1 and
    // each row expects to see its own loads.
    loaded_paths.clear();
    engine::LogCapture log;
    engine_->templates().clear_cache();
    own_car = c.owned;
    start(c.level, c.car);
    EXPECT_EQ(loaded_paths, (std::vector<std::string>{c.level_path, c.car_path}));
    EXPECT_TRUE(log.contains(c.log_line)) << log.all();
    EXPECT_EQ(active_scene(), "GamePlay");
  }
}

TEST_F(GamePlayTest, AMissingLevelOrCarTemplateIsLoggedByNameAndTheGameReturnsToTheMenu) {
  struct Case {
    int missing_level, missing_car;
    std::string named;
  };
  // These are template numbers, which start at 1, so 0 means that nothing of that kind is missing.
  // Car 4 here is the template of selected car 3, the one passed to start below.
  const Case cases[] = {{12, 0, "\"Levels/Level_12\" is missing"}, {0, 4, "\"Cars/car4\" is missing"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    missing_levels = {c.missing_level};
    missing_cars = {c.missing_car};
    engine_->templates().clear_cache();
    engine::LogCapture log;
    start(12, 3);
    EXPECT_TRUE(log.contains(c.named)) << log.all();
    EXPECT_EQ(active_scene(), "MainMenu");
    // The extra second shows that the menu stays: no step left over from the failed set-up may
    // load another scene.
    simulate(1.0f);
    EXPECT_EQ(active_scene(), "MainMenu");
  }
}

// ---------------------------------------------------------------- pause and resume

TEST_F(GamePlayTest, PauseWithoutAnAdvertShowsThePanelAndStopsTimeJustAfter) {
  with_ads = true;
  start();
  ASSERT_TRUE(click("Pause"));
  EXPECT_TRUE(shown(gm()._level_pause_panel));
  EXPECT_FALSE(shown(gm()._HUD));
  EXPECT_EQ(time_scale(), 1.0f);  // until GamePauseAd runs
  frame();
  EXPECT_EQ(time_scale(), 0.0f);
  // The request is counted although no advert was ready to show. When one is shown, the counter
  // goes back to 0, as the next test checks from a starting value of 3.
  EXPECT_EQ(_ads_manager::InterstitalRequested, 1);
  EXPECT_FALSE(SaveData::is_pause_ad);
  EXPECT_EQ(ads().banner(_ads_manager::Slot::SmallBanner), BannerPosition::TopLeft);
  EXPECT_EQ(ads().banner(_ads_manager::Slot::SmallBanner2), BannerPosition::BottomLeft);
  EXPECT_EQ(ads().banner(_ads_manager::Slot::LargeBanner), BannerPosition::BottomRight);
  EXPECT_EQ(ads().banner(_ads_manager::Slot::GamePlayBanner), std::nullopt);
}

// While the advert is up, the panel's pause is only pending: a full simulated second passes with
// the time scale still at 1. Time stops when GamePaused is called, which the test does by hand in
// place of the advertising service.
TEST_F(GamePlayTest, PauseWithALoadedAdvertKeepsTimeRunningUntilTheAdvertCloses) {
  with_ads = true;
  interstitial->loaded = true;
  _ads_manager::InterstitalRequested = 3;
  start();
  ASSERT_TRUE(click("Pause"));
  simulate(1.0f);
  EXPECT_EQ(interstitial->shows, 1);
  EXPECT_TRUE(SaveData::is_pause_ad);
  EXPECT_EQ(_ads_manager::InterstitalRequested, 0);
  EXPECT_EQ(time_scale(), 1.0f);
  gm().GamePaused();  // the service, once the advert has closed
  EXPECT_EQ(time_scale(), 0.0f);
}

// with_ads is not set here, so the pause step has to stop time without relying on an advertising
// service being present.
TEST_F(GamePlayTest, PauseWithoutAnAdvertisingServiceStillPauses) {
  start();
  ASSERT_TRUE(click("Pause"));
  frame();
  EXPECT_EQ(time_scale(), 0.0f);
  EXPECT_TRUE(shown(gm()._level_pause_panel));
}

// Resume has to undo both halves of a pause, the stopped time and the held sounds. The siren
// decides the second half: with it on the car's sources play again, with it off they stay stopped,
// as the next test shows.
TEST_F(GamePlayTest, PauseHoldsTheCarsSoundsAndResumePlaysThemWhileTheSirenIsOn) {
  start();
  ASSERT_TRUE(siren().isSiren);
  engine::AudioSource* siren_sound = siren().audio.get();
  ASSERT_TRUE(siren_sound->is_playing());
  ASSERT_TRUE(click("Pause"));
  frame();
  EXPECT_TRUE(siren_sound->is_paused());
  ASSERT_TRUE(click("resume"));
  EXPECT_EQ(time_scale(), 1.0f);
  EXPECT_FALSE(shown(gm()._level_pause_panel));
  EXPECT_TRUE(shown(gm()._HUD));
  for (auto* s : car_sources()) {
    // Disabled sources and sources without a clip have nothing to play, so they are left out of
    // the check.
    if (s->enabled() && s->clip) {
      EXPECT_TRUE(s->is_playing()) << s->object().name();
    }
  }
}

TEST_F(GamePlayTest, ResumeWithTheSirenOffLeavesEveryCarSoundStopped) {
  // The stored value is inverted: 1 means the siren is switched off and 0 means it is on.
  store_->set_int("siren", 1);
  start();
  ASSERT_FALSE(siren().isSiren);
  ASSERT_TRUE(click("Pause"));
  frame();
  ASSERT_TRUE(click("resume"));
  for (auto* s : car_sources()) EXPECT_FALSE(s->is_playing()) << s->object().name();
}

TEST_F(GamePlayTest, ResumeShowsTheGameplayBannerAgain) {
  with_ads = true;
  start();
  ASSERT_TRUE(click("Pause"));
  frame();
  ASSERT_TRUE(click("resume"));
  EXPECT_EQ(ads().banner(_ads_manager::Slot::GamePlayBanner), BannerPosition::Top);
  EXPECT_EQ(ads().banner(_ads_manager::Slot::SmallBanner), std::nullopt);
  EXPECT_EQ(ads().banner(_ads_manager::Slot::SmallBanner2), std::nullopt);
  EXPECT_EQ(ads().banner(_ads_manager::Slot::LargeBanner), std::nullopt);
}

TEST_F(GamePlayTest, ResumeBeforeThePauseStepRunsNeverStopsTimeAfterwards) {
  start();
  // Both commands arrive within one frame, so resume comes before the delayed step that stops
  // time. The second simulated afterwards would let that step run if resume had not made it void;
  // the player would then be stuck in a stopped level with no pause panel.
  gm()._buttons("Pause");
  gm()._buttons("resume");
  simulate(1.0f);
  EXPECT_EQ(time_scale(), 1.0f);
  EXPECT_FALSE(shown(gm()._level_pause_panel));
}

TEST_F(GamePlayTest, AnAdvertClosingAfterThePlayerResumedLeavesTimeRunning) {
  with_ads = true;
  interstitial->loaded = true;
  start();
  ASSERT_TRUE(click("Pause"));
  frame();
  ASSERT_EQ(interstitial->shows, 1);
  press_back();  // resumes while the advert is still up
  // The late call from the advert has to see that the pause is already over. If it stopped time
  // regardless, the level would freeze with its panel hidden.
  gm().GamePaused();
  EXPECT_EQ(time_scale(), 1.0f);
  EXPECT_FALSE(shown(gm()._level_pause_panel));
}

TEST_F(GamePlayTest, PausingTwiceAsksForOneAdvert) {
  with_ads = true;
  interstitial->loaded = true;
  start();
  // The command is sent directly because the first pause hides the HUD, and with it the button
  // that a second click would need.
  gm()._buttons("Pause");
  gm()._buttons("Pause");
  simulate(0.5f);
  EXPECT_EQ(interstitial->shows, 1);
}

TEST_F(GamePlayTest, TheBackKeyPausesAndResumesUntilTheLevelIsDecided) {
  start();
  press_back();
  EXPECT_TRUE(shown(gm()._level_pause_panel));
  EXPECT_EQ(time_scale(), 0.0f);
  press_back();
  EXPECT_FALSE(shown(gm()._level_pause_panel));
  EXPECT_EQ(time_scale(), 1.0f);

  // Once the level counts as completed, neither the back key nor the Pause command may open the
  // panel. Both routes are tried, since each could reach the pause on its own.
  SaveData::is_game_completed = true;
  press_back();
  EXPECT_FALSE(shown(gm()._level_pause_panel));
  gm()._buttons("Pause");
  EXPECT_FALSE(shown(gm()._level_pause_panel));
}

TEST_F(GamePlayTest, CommandWordsInAnotherCaseDoNothing) {
  start();
  // Words are matched exactly, including case and trailing spaces, and anything unknown is
  // ignored.
  for (const char* word : {"pause", "Resume", "RESTART", "Home", "NEXT", "Skip", "Rate", "", "Pause "}) gm()._buttons(word);
  // Returning to the menu takes one second, so 1.5 seconds is long enough to expose a command that
  // was wrongly accepted and only acts later.
  simulate(1.5f);
  EXPECT_EQ(active_scene(), "GamePlay");
  EXPECT_EQ(SaveData::_current_level_selected, 12);
  EXPECT_EQ(time_scale(), 1.0f);
  EXPECT_FALSE(shown(gm()._level_pause_panel));
  EXPECT_FALSE(shown(gm()._loading_panel));
  EXPECT_FALSE(store_->has("rate"));
}

// ---------------------------------------------------------------- control mode and siren

TEST_F(GamePlayTest, TheControlModeButtonCyclesTouchTiltJoystickWheel) {
  struct Case {
    int from, to;
  };
  // The order of the cycle is not numeric: 0, 1, 3, 2 and back to 0. A mode outside the four, such
  // as 7 or -1, goes to 2, so a bad stored value repairs itself at the next click.
  const Case cases[] = {
      {0, 1},   // touch buttons -> tilt
      {1, 3},   // tilt -> joystick
      {3, 2},   // joystick -> steering wheel
      {2, 0},   // steering wheel -> touch buttons
      {7, 2},   // anything else -> steering wheel
      {-1, 2},
  };
  start();
  for (const auto& c : cases) {
    engine::ControlMode::set_current(c.from);
    ASSERT_TRUE(click("Change_control"));
    EXPECT_EQ(engine::ControlMode::current(), c.to) << "from " << c.from;
  }
  engine::ControlMode::set_current(0);
  // Four clicks from mode 0 visit each mode once and end where they began.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(click("Change_control"));
  EXPECT_EQ(engine::ControlMode::current(), 0);
}

TEST_F(GamePlayTest, TheSirenButtonSwitchesTheSirenAndRemembersIt) {
  start();
  engine::Image* face = gm().SirenImage.get();
  EXPECT_EQ(face->color, engine::Vec4(1.0f, 0.0f, 0.0f, 1.0f));

  ASSERT_TRUE(click("Siren"));
  EXPECT_FALSE(siren().isSiren);
  // The default of -1 tells a missing key apart from a stored 0, which matters because 0 is the
  // value for a siren that is on.
  EXPECT_EQ(store_->get_int("siren", -1), 1);
  EXPECT_EQ(face->color, engine::Vec4(1.0f));
  EXPECT_FALSE(siren().audio->is_playing());
  EXPECT_FALSE(shown(siren().redFlare));
  EXPECT_FALSE(shown(siren().blueFlare));

  ASSERT_TRUE(click("Siren"));
  EXPECT_TRUE(siren().isSiren);
  EXPECT_EQ(store_->get_int("siren", -1), 0);
  EXPECT_EQ(face->color, engine::Vec4(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_TRUE(siren().audio->is_playing());
}

TEST_F(GamePlayTest, TheLevelTextShowsAndHides) {
  start();
  gm().ShowLevelText("LEVEL COMPLETE");
  EXPECT_TRUE(gm().GameOver_Text->object().active_self());
  EXPECT_EQ(gm().GameOver_Text->text, "LEVEL COMPLETE");
  gm().HideLevelText("");
  EXPECT_FALSE(gm().GameOver_Text->object().active_self());
  EXPECT_EQ(gm().GameOver_Text->text, "");
}

// ---------------------------------------------------------------- leaving

TEST_F(GamePlayTest, RestartReloadsTheSameLevel) {
  start();
  // The old manager's address is kept so that the check after the frame can tell a real reload
  // from a panel that was merely shown.
  GameManager* first = &gm();
  ASSERT_TRUE(click("Pause"));
  frame();
  ASSERT_TRUE(click("restart"));
  EXPECT_TRUE(shown(gm()._loading_panel));
  // The pause had set the time scale to 0. Restart has to lift it at once, before the scene is
  // loaded again.
  EXPECT_EQ(time_scale(), 1.0f);
  frame();
  EXPECT_NE(GameManager::_instance.get(), first);
  EXPECT_EQ(SaveData::_current_level_selected, 12);
  EXPECT_EQ(label_of(gm()._current_level_info), "LEVEL 12");
}

TEST_F(GamePlayTest, HomeReturnsToTheMenuOneSecondLater) {
  with_ads = true;
  start();
  ASSERT_TRUE(click("Pause"));
  frame();
  ASSERT_TRUE(click("home"));
  EXPECT_TRUE(shown(gm()._loading_panel));
  EXPECT_EQ(time_scale(), 1.0f);
  EXPECT_EQ(ads().banner(_ads_manager::Slot::SmallBanner), std::nullopt);
  EXPECT_EQ(ads().banner(_ads_manager::Slot::LargeBanner), std::nullopt);
  // The two steps bracket the one-second wait: after 0.9 seconds the level is still active, after
  // 1.1 the menu is.
  simulate(0.9f);
  EXPECT_EQ(active_scene(), "GamePlay");
  simulate(0.2f);
  EXPECT_EQ(active_scene(), "MainMenu");
  // The static reference must read as empty after the level has unloaded, rather than keep
  // pointing at the destroyed manager.
  EXPECT_FALSE(GameManager::_instance);
}

// The first leaving command wins and later ones are dropped until the new scene is there. With
// next then restart, level 12 becomes 13 and stays 13; with restart then next it stays 12. Pause
// followed by home is the exception, as Pause does not leave the level.
TEST_F(GamePlayTest, ASecondLeavingCommandWhileOneIsUnderWayChangesNothing) {
  struct Case {
    std::vector<std::string> commands;
    std::string scene;  // after 1.5 s
    int level;
  };
  const Case cases[] = {
      {{"next", "next"}, "GamePlay", 13},        // one level on, not two
      {{"next", "restart"}, "GamePlay", 13},
      {{"restart", "next"}, "GamePlay", 12},
      {{"home", "next"}, "MainMenu", 12},
      {{"home", "home", "restart"}, "MainMenu", 12},
      {{"Pause", "home"}, "MainMenu", 12},       // the pause step must not stop the wait for the menu
      {{"home", "Pause"}, "MainMenu", 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commands.front() + " then " + c.commands.back());
    start();
    for (const auto& word : c.commands) gm()._buttons(word);
    simulate(1.5f);
    EXPECT_EQ(active_scene(), c.scene);
    EXPECT_EQ(SaveData::_current_level_selected, c.level);
    EXPECT_EQ(time_scale(), 1.0f);
  }
}

TEST_F(GamePlayTest, RateOpensTheStorePageAndRemembersTheRating) {
  start();
  gm().rateUs();
  engine::LogCapture log;
  ASSERT_TRUE(click("rate"));
  // The stored flag stays at 1 however often the page is opened, while the log gains one line for
  // each opening. That is why two clicks give a count of 2 below.
  EXPECT_EQ(store_->get_int("rate", 0), 1);
  EXPECT_FALSE(shown(gm().rateUsPanel));
  gm().rateUs();
  ASSERT_TRUE(click("rate"));  // rated before: the page opens again
  EXPECT_EQ(log.count("https://store.example/marvane"), 2) << log.all();
  EXPECT_EQ(store_->get_int("rate", 0), 1);
}

TEST_F(GamePlayTest, TheRatingPromptClosesWithoutRating) {
  start();
  gm().rateUs();
  EXPECT_TRUE(shown(gm().rateUsPanel));
  ASSERT_TRUE(click("rateClose"));
  EXPECT_FALSE(shown(gm().rateUsPanel));
  // Closing the prompt must leave the key absent, not merely 0, so that a refusal is not recorded
  // as an answer.
  EXPECT_FALSE(store_->has("rate"));
}

TEST_F(GamePlayTest, EveryButtonIsBoundAndNamedAfterItsCommand) {
  start();
  // Buttons on hidden panels cannot be clicked, so show each panel in turn.
  struct Case {
    engine::Ref<engine::SceneObject> panel;
    std::vector<std::string> buttons;
  };
  const Case cases[] = {
      {gm()._HUD, {"Pause", "Siren", "Change_control"}},
      {gm()._level_pause_panel, {"resume", "restart", "home"}},
      {gm()._level_complete_panel, {"home", "restart", "next", "adButton"}},
      {gm()._level_fail_panel, {"home", "restart", "skip"}},
      {gm().rateUsPanel, {"rate", "rateClose"}},
  };
  for (const auto& c : cases) {
    // Names such as home and restart occur on three panels. Showing one panel at a time makes the
    // lookup by name find the button of the panel under test.
    for (auto& other : cases) other.panel->set_active(false);
    c.panel->set_active(true);
    for (const auto& name : c.buttons) {
      engine::SceneObject* o = engine_->find(name);
      ASSERT_NE(o, nullptr) << name;
      auto* button = o->get_component<engine::Button>();
      ASSERT_NE(button, nullptr) << name;
      // Exactly one binding means a click runs the command once; none would leave the button dead,
      // and two would send the command twice.
      EXPECT_EQ(button->scene_binding_count(), 1u) << name;
      // The width is measured for a 1280 by 720 screen and has to be at least 96 units, which
      // keeps the buttons large enough to touch.
      EXPECT_GE(engine::ui_rect_of(*o, engine::Vec2(1280.0f, 720.0f)).size.x, 96.0f) << name;
    }
  }
}

}  // namespace
}  // namespace game::testing
