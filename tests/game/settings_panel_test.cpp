// The settings panel through the real scene files: key and controller capture with their
// refusals, a remapped key or controller button that drives the car, the way back with Escape
// in the menu and over the pause panel, and the tilt mode left out on a desktop.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "engine/Device.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/settings/PlayerSettings.h"
#include "game/settings/SettingControl.h"
#include "game/settings/SettingsApply.h"
#include "game/settings/SettingsPanel.h"
#include "vehicle/CarController.h"
#include "vehicle/ControlMode.h"

namespace game::testing {
namespace {

class SettingsPanelTest : public MenuTest {
 protected:
  void TearDown() override {
    engine::ControlMode::set_keys(engine::DriveKeys{});
    engine::ControlMode::set_pad(engine::DrivePad{});
    MenuTest::TearDown();
  }
  // A connected controller with `held` (a button's field) down, or nothing down.
  static engine::Gamepad controller(bool engine::Gamepad::*held = nullptr) {
    engine::Gamepad g;
    g.connected = true;
    if (held) g.*held = true;
    return g;
  }
  // Presses and releases a controller button, a frame each.
  void push(bool engine::Gamepad::*button) {
    engine_->input().set_gamepad(controller(button));
    frame();
    engine_->input().set_gamepad(controller());
    frame();
  }
  SettingControl& row(std::string_view key) {
    engine::SceneObject* o = engine_->find(key);
    EXPECT_NE(o, nullptr) << key;
    return *o->get_component<SettingControl>();
  }
  void key(engine::Key k) {
    engine_->input().set_key(k, true);
    frame();
    engine_->input().set_key(k, false);
    frame();
  }
  std::string message() {
    return engine_->find("SettingsPanel")->get_component<SettingsPanel>()->message->text;
  }
  // Presses a key row (as its button does) and then `k`.
  void rebind(std::string_view action, engine::Key k) {
    row(action).press();
    frame();
    key(k);
  }
};

TEST_F(SettingsPanelTest, AKeyRowTakesTheNextKeyAndRefusesOneAnotherActionUses) {
  open_menu();
  tap("NextPanel SettingsPanel");
  EXPECT_EQ(history(), (std::vector<std::string>{"MenuPanel", "SettingsPanel"}));

  rebind(setting::key_throttle, engine::Key::H);
  EXPECT_EQ(store_->get_string("key_throttle", ""), "H");
  EXPECT_FALSE(store_->has_pending_changes());  // committed at once
  EXPECT_EQ(row(setting::key_throttle).shown_value(), "H");
  EXPECT_EQ(engine::ControlMode::keys().of(engine::DriveAction::Throttle)[0], engine::Key::H);

  // H now throttles: steering left may not take it, and keeps its keys.
  rebind(setting::key_steer_left, engine::Key::H);
  EXPECT_EQ(message(), "H ALREADY THROTTLE: NOT CHANGED");
  EXPECT_EQ(PlayerSettings::get_text(store_.get(), setting::key_steer_left), "Left,A");

  // Escape while waiting keeps the binding and stays on the panel; the next Escape goes back.
  row(setting::key_brake).press();
  frame();
  EXPECT_TRUE(SettingsPanel::capturing());
  key(engine::Key::Escape);
  EXPECT_FALSE(SettingsPanel::capturing());
  EXPECT_EQ(PlayerSettings::get_text(store_.get(), setting::key_brake), "Space");
  EXPECT_EQ(history(), (std::vector<std::string>{"MenuPanel", "SettingsPanel"}));
  // Keys the game keeps for itself are never bound.
  row(setting::key_brake).press();
  frame();
  key(engine::Key::R);
  EXPECT_EQ(message(), "R IS KEPT FOR THE GAME: PRESS ANOTHER");
  key(engine::Key::Escape);

  ASSERT_TRUE(click("ResetKeys"));
  frame();
  EXPECT_EQ(PlayerSettings::get_text(store_.get(), setting::key_throttle), "Up,W");
  EXPECT_EQ(row(setting::key_throttle).shown_value(), "UP / W");

  key(engine::Key::Escape);
  EXPECT_EQ(history(), (std::vector<std::string>{"MenuPanel"}));
}

TEST_F(SettingsPanelTest, AControllerRowTakesTheNextButtonAndRefusesOneAnotherActionUses) {
  open_menu();
  tap("NextPanel SettingsPanel");
  engine_->input().set_gamepad(controller());
  EXPECT_EQ(row(setting::pad_steer_left).shown_value(), "LS \u2190 / D-PAD \u2190");

  row(setting::pad_throttle).press();
  frame();
  EXPECT_EQ(message(), "PRESS A CONTROLLER BUTTON FOR THROTTLE (ESCAPE OR B: KEEP)");
  // A key does not bind a controller row.
  key(engine::Key::H);
  EXPECT_TRUE(SettingsPanel::capturing());
  push(&engine::Gamepad::left_shoulder);
  EXPECT_FALSE(SettingsPanel::capturing());
  EXPECT_EQ(store_->get_string("pad_throttle", ""), "LB");
  EXPECT_FALSE(store_->has_pending_changes());  // committed at once
  EXPECT_EQ(row(setting::pad_throttle).shown_value(), "LB");
  EXPECT_EQ(engine::ControlMode::pad().of(engine::DriveAction::Throttle)[0], engine::PadControl::LB);
  EXPECT_EQ(PlayerSettings::get_text(store_.get(), setting::key_throttle), "Up,W");  // the keys stay

  // LB now throttles: the siren may not take it, and keeps its button.
  row(setting::pad_siren).press();
  frame();
  push(&engine::Gamepad::left_shoulder);
  EXPECT_EQ(message(), "LB ALREADY THROTTLE: NOT CHANGED");
  EXPECT_EQ(PlayerSettings::get_text(store_.get(), setting::pad_siren), "Y");

  // A confirms on every screen: refused, still waiting; B keeps the binding and stays on the panel.
  row(setting::pad_brake).press();
  frame();
  push(&engine::Gamepad::south);
  EXPECT_EQ(message(), "A IS KEPT FOR THE GAME: PRESS ANOTHER");
  EXPECT_TRUE(SettingsPanel::capturing());
  push(&engine::Gamepad::east);
  EXPECT_FALSE(SettingsPanel::capturing());
  EXPECT_EQ(PlayerSettings::get_text(store_.get(), setting::pad_brake), "LT");
  EXPECT_EQ(history(), (std::vector<std::string>{"MenuPanel", "SettingsPanel"}));
  // Held over several frames, that B still does not go back from the panel too.
  row(setting::pad_brake).press();
  frame();
  engine_->input().set_gamepad(controller(&engine::Gamepad::east));
  for (int i = 0; i < 4; ++i) frame();
  engine_->input().set_gamepad(controller());
  frame();
  frame();
  EXPECT_FALSE(SettingsPanel::capturing());
  EXPECT_EQ(history(), (std::vector<std::string>{"MenuPanel", "SettingsPanel"}));

  // A stick pushed past half-way binds its half.
  row(setting::pad_camera).press();
  frame();
  engine::Gamepad down = controller();
  down.left_stick = engine::Vec2(0.0f, -0.9f);
  engine_->input().set_gamepad(down);
  frame();
  engine_->input().set_gamepad(controller());
  EXPECT_EQ(store_->get_string("pad_camera", ""), "StickDown");

  ASSERT_TRUE(click("ResetKeys"));
  frame();
  EXPECT_EQ(PlayerSettings::get_text(store_.get(), setting::pad_throttle), "RT");
  EXPECT_EQ(PlayerSettings::get_text(store_.get(), setting::pad_camera), "RB");
  EXPECT_EQ(row(setting::pad_throttle).shown_value(), "RT");
  EXPECT_EQ(engine::ControlMode::pad().of(engine::DriveAction::Throttle)[0], engine::PadControl::RT);
}

TEST_F(SettingsPanelTest, ChoicesStepAndVolumesReachTheEngine) {
  open_menu();
  tap("NextPanel SettingsPanel");
  row(setting::quality).press();
  EXPECT_EQ(store_->get_string("quality", ""), "low");
  row(setting::fullscreen).press();
  EXPECT_TRUE(engine_->display().fullscreen());
  row(setting::window_size).press();
  EXPECT_EQ(store_->get_string("window_size", ""), "1600x900");
  row(setting::language).press();
  EXPECT_EQ(row(setting::language).shown_value(), "ENGLISH");
  engine::Slider* music = row(setting::music_volume).slider.get();
  ASSERT_NE(music, nullptr);
  music->set_value(0.2f);
  EXPECT_FLOAT_EQ(engine_->audio_levels().music, 0.2f);
  EXPECT_EQ(row(setting::music_volume).shown_value(), "20%");
}

TEST_F(SettingsPanelTest, ARemappedKeyDrivesTheCarAndTheOldOneNoLonger) {
  store_->set_string("key_throttle", "H");
  apply_player_settings(*engine_);
  start();
  auto* car = gm()._vehicles->get_component_in_children<engine::CarController>(true);
  ASSERT_NE(car, nullptr);
  engine_->input().set_key(engine::Key::Up, true);
  simulate(1.5f);
  engine_->input().set_key(engine::Key::Up, false);
  EXPECT_LT(car->speed_kmh(), 1.0f);
  engine_->input().set_key(engine::Key::H, true);
  simulate(1.5f);
  EXPECT_GT(car->speed_kmh(), 3.0f);
}

TEST_F(SettingsPanelTest, ARemappedControllerButtonDrivesAndPausesAndTheOldOnesNoLonger) {
  store_->set_string("pad_throttle", "LB");
  store_->set_string("pad_pause", "Back");
  apply_player_settings(*engine_);
  start();
  auto* car = gm()._vehicles->get_component_in_children<engine::CarController>(true);
  ASSERT_NE(car, nullptr);
  engine::Gamepad g = controller();
  g.right_trigger = 1.0f;
  engine_->input().set_gamepad(g);
  simulate(1.5f);
  EXPECT_LT(car->speed_kmh(), 1.0f);
  push(&engine::Gamepad::start);
  EXPECT_FALSE(gm().paused());

  engine_->input().set_gamepad(controller(&engine::Gamepad::left_shoulder));
  simulate(1.5f);
  EXPECT_GT(car->speed_kmh(), 3.0f);
  push(&engine::Gamepad::back);
  EXPECT_TRUE(gm().paused());
  EXPECT_TRUE(shown(gm()._level_pause_panel));
}

TEST_F(SettingsPanelTest, OverThePausePanelEscapeReturnsToIt) {
  start();
  ASSERT_TRUE(click("Pause"));
  frame();
  ASSERT_TRUE(click("settings"));
  frame();
  engine::SceneObject* panel = engine_->find("SettingsPanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(shown(gm()._level_pause_panel));  // beneath: the level stays paused
  press_back();
  EXPECT_FALSE(panel->active_self());
  EXPECT_TRUE(shown(gm()._level_pause_panel));
  EXPECT_TRUE(gm().paused());
}

TEST_F(SettingsPanelTest, DuringPlayTheControllersBAndThePauseKeyStepBackLikeEscape) {
  start();
  engine_->input().set_gamepad(controller());
  frame();
  push(&engine::Gamepad::east);  // B pauses
  EXPECT_TRUE(gm().paused());
  ASSERT_TRUE(click("settings"));
  frame();
  engine::SceneObject* panel = engine_->find("SettingsPanel");
  ASSERT_NE(panel, nullptr);
  push(&engine::Gamepad::east);  // B leaves the settings for the pause panel
  EXPECT_FALSE(panel->active_self());
  EXPECT_TRUE(shown(gm()._level_pause_panel));
  EXPECT_TRUE(gm().paused());

  ASSERT_TRUE(click("settings"));
  frame();
  key(engine::Key::P);  // so does the pause key, rather than resuming under the settings
  EXPECT_FALSE(panel->active_self());
  EXPECT_TRUE(gm().paused());
  push(&engine::Gamepad::start);  // and from the pause panel the pause button resumes
  EXPECT_FALSE(gm().paused());
}

class NoTiltDevice : public engine::Device {
 public:
  bool has_tilt_sensor() const override { return false; }
};

TEST_F(SettingsPanelTest, WithoutATiltSensorTheControlsButtonPassesTiltOverAndTheLevelStartsInTheStoredMode) {
  engine_->set_device(std::make_unique<NoTiltDevice>());
  store_->set_int("control_mode", 1);  // tilt, stored on a phone
  start();
  EXPECT_EQ(engine::ControlMode::current(), 0);
  ASSERT_TRUE(click("Change_control"));
  EXPECT_EQ(engine::ControlMode::current(), 3);  // buttons -> (tilt) -> joystick
  EXPECT_EQ(store_->get_int("control_mode", -1), 3);
  EXPECT_EQ(next_default_control_mode(0, false), 2);
  EXPECT_EQ(next_default_control_mode(0, true), 1);
}

}  // namespace
}  // namespace game::testing
