/*
 * Checks how driver input becomes throttle, brake and steer: from keys, a controller, device tilt
 * and the touch widgets of the four on-screen control modes. The first tests fill a bare Input and
 * compare what ControlMode::read returns. The HUD tests run a small engine instead, where
 * TouchFeed hands queued touches to the input at the next frame, the widgets react, and the same
 * read collects the result. The current mode and the controller layout are global state, so a test
 * that changes either has to leave the default behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRouter.h"
#include "vehicle/ControlMode.h"
#include "vehicle/DriveControls.h"
#include "vehicle/JoystickControl.h"
#include "vehicle/PedalButton.h"
#include "vehicle/SteeringWheelControl.h"

namespace {

using engine::ControlMode;
using engine::DriveInput;
using engine::Key;
using engine::MobileControl;
using engine::TouchPhase;
using engine::Vec2;

// Plain numbers, because set_current takes an int and also accepts values that name no
// MobileControl.
constexpr int kModes[] = {0, 1, 2, 3};

std::string text_of(const DriveInput& d) {
  return "throttle " + std::to_string(d.throttle) + ", brake " + std::to_string(d.brake) + ", steer " +
         std::to_string(d.steer);
}

// Compares with a tolerance because dead-zone rescaling and normalising leave rounding errors. The
// checks are EXPECTs, so one failure still reports the other two axes.
void expect_drive(const DriveInput& got, const DriveInput& want, const std::string& where) {
  EXPECT_NEAR(got.throttle, want.throttle, 1e-4f) << where << ": " << text_of(got);
  EXPECT_NEAR(got.brake, want.brake, 1e-4f) << where << ": " << text_of(got);
  EXPECT_NEAR(got.steer, want.steer, 1e-4f) << where << ": " << text_of(got);
}

// The mode is global: every test starts and ends in the default one.
struct ModeReset : ::testing::Test {
  // A derived fixture that overrides SetUp has to call this one first, as DriveControlsTest does,
  // or it starts in whatever mode was set before.
  void SetUp() override { ControlMode::set_current(0); }
  void TearDown() override { ControlMode::set_current(0); }
};

// ---------------------------------------------------------------- keyboard and game controller

struct KeyCase {
  const char* name;
  std::vector<Key> keys;
  engine::Gamepad pad;
  DriveInput want;
};

// Marks the controller as connected, since an unconnected one contributes nothing whatever its
// triggers and stick say.
engine::Gamepad pad(float right_trigger, float left_trigger, float stick_x) {
  engine::Gamepad g;
  g.connected = true;
  g.right_trigger = right_trigger;
  g.left_trigger = left_trigger;
  g.left_stick = Vec2(stick_x, 0.0f);
  return g;
}

using KeyboardAndController = ModeReset;

TEST_F(KeyboardAndController, DriveTheCarInEveryMode) {
  // The stick values fit a dead zone of 0.1 with the remaining travel stretched to the full range:
  // 0.08 gives 0, and 0.55 gives (0.55 - 0.1) / 0.9 = 0.5. Opposite keys cancel, while keys and
  // stick compete by size: Left at -1 against the stick at 0.5 gives -1, not the sum.
  const std::vector<KeyCase> cases = {
      {"nothing", {}, {}, {0, 0, 0}},
      {"Up", {Key::Up}, {}, {1, 0, 0}},
      {"W", {Key::W}, {}, {1, 0, 0}},
      {"Down", {Key::Down}, {}, {0, 1, 0}},
      {"S", {Key::S}, {}, {0, 1, 0}},
      {"Space", {Key::Space}, {}, {0, 1, 0}},
      {"Left", {Key::Left}, {}, {0, 0, -1}},
      {"A", {Key::A}, {}, {0, 0, -1}},
      {"Right", {Key::Right}, {}, {0, 0, 1}},
      {"D", {Key::D}, {}, {0, 0, 1}},
      {"Left and Right cancel", {Key::Left, Key::Right}, {}, {0, 0, 0}},
      {"A and Right cancel", {Key::A, Key::Right}, {}, {0, 0, 0}},
      {"Up, Space and Left together", {Key::Up, Key::Space, Key::Left}, {}, {1, 1, -1}},
      {"right trigger", {}, pad(0.6f, 0, 0), {0.6f, 0, 0}},
      {"left trigger", {}, pad(0, 0.4f, 0), {0, 0.4f, 0}},
      {"stick inside the dead zone", {}, pad(0, 0, 0.08f), {0, 0, 0}},
      {"stick half way past the dead zone", {}, pad(0, 0, 0.55f), {0, 0, 0.5f}},
      {"stick full left", {}, pad(0, 0, -1.0f), {0, 0, -1}},
      {"the larger throttle wins", {Key::W}, pad(0.3f, 0, 0), {1, 0, 0}},
      {"the larger steer wins, whatever its side", {Key::Left}, pad(0, 0, 0.55f), {0, 0, -1}},
      {"keys and the stick mix across axes", {Key::Up}, pad(0, 0, 0.55f), {1, 0, 0.5f}},
      {"out-of-range triggers are clamped", {}, pad(1.5f, 2.0f, 0), {1, 1, 0}},
  };
  for (int mode : kModes) {
    ControlMode::set_current(mode);
    for (const KeyCase& c : cases) {
      // A new Input for each case, so that no key or stick stays held from the case before.
      engine::Input input;
      for (Key k : c.keys) input.set_key(k, true);
      input.set_gamepad(c.pad);
      expect_drive(ControlMode::read(input), c.want, std::string(c.name) + " in mode " + std::to_string(mode));
    }
  }
}

// The controller layout the player binds: any control may drive any action, with its travel.
TEST_F(KeyboardAndController, AControllerLayoutDrivesThroughItsBoundControls) {
  // Binding an action replaces its default controls: with SteerLeft on StickUp, neither the d-pad
  // nor the stick pushed left steers any more. Unknown fills the second slot, leaving one working
  // control per action.
  engine::DrivePad layout;
  layout.controls[static_cast<size_t>(engine::DriveAction::Throttle)] = {engine::PadControl::LB, engine::PadControl::Unknown};
  layout.controls[static_cast<size_t>(engine::DriveAction::Brake)] = {engine::PadControl::RT, engine::PadControl::Unknown};
  layout.controls[static_cast<size_t>(engine::DriveAction::SteerLeft)] = {engine::PadControl::StickUp,
                                                                          engine::PadControl::Unknown};
  struct Case {
    const char* name;
    engine::Gamepad pad;
    DriveInput with_defaults, with_layout;
  };
  // The unplugged controller keeps a full trigger and a full stick, so the zero result can only
  // come from its connected flag.
  engine::Gamepad lb = pad(0, 0, 0), dpad = pad(0, 0, 0), up = pad(0, 0, 0), unplugged = pad(1, 0, -1);
  lb.left_shoulder = true;
  dpad.dpad_left = true;
  up.left_stick = Vec2(0.0f, 0.55f);
  unplugged.connected = false;
  const Case cases[] = {
      {"right trigger", pad(0.6f, 0, 0), {0.6f, 0, 0}, {0, 0.6f, 0}},
      {"left shoulder", lb, {0, 0, 0}, {1, 0, 0}},
      {"d-pad left", dpad, {0, 0, -1}, {0, 0, 0}},
      {"stick half way up", up, {0, 0, 0}, {0, 0, -0.5f}},
      {"stick full left", pad(0, 0, -1.0f), {0, 0, -1}, {0, 0, 0}},
      {"a controller not connected", unplugged, {0, 0, 0}, {0, 0, 0}},
  };
  // Each case reads one and the same input under both layouts. The stick at 0.55 upwards becomes
  // -0.5 with the player's layout: the dead zone applies as it does sideways, and the bound action
  // gives the sign.
  for (const Case& c : cases) {
    engine::Input input;
    input.set_gamepad(c.pad);
    ControlMode::set_pad(engine::DrivePad{});
    expect_drive(ControlMode::read(input), c.with_defaults, std::string(c.name) + " with the default layout");
    ControlMode::set_pad(layout);
    expect_drive(ControlMode::read(input), c.with_layout, std::string(c.name) + " with the player's layout");
  }
  // ModeReset restores only the mode, so the layout has to be put back here or later tests would
  // read through this one.
  ControlMode::set_pad(engine::DrivePad{});
}

TEST(ControllerPresses, CountOnceWhenAControlPassesHalfWay) {
  engine::Input input;
  const engine::DrivePad layout;  // pause on Start, brake on the left trigger
  // Ends the previous frame before setting the new state. A press is a change between two frames,
  // so without end_frame a held button could not be told from a new one.
  auto step = [&](engine::Gamepad g) {
    input.end_frame();
    g.connected = true;
    input.set_gamepad(g);
  };
  engine::Gamepad start;
  start.start = true;
  step(start);
  EXPECT_TRUE(layout.pressed(input, engine::DriveAction::Pause));
  EXPECT_EQ(engine::pad_control_pressed(input), engine::PadControl::Start);
  step(start);  // still held
  EXPECT_FALSE(layout.pressed(input, engine::DriveAction::Pause));
  EXPECT_EQ(engine::pad_control_pressed(input), engine::PadControl::Unknown);
  // An analogue control counts as pressed on the step where it passes half its travel: 0.4 is not
  // yet a press, and going from 0.4 to 0.7 is.
  engine::Gamepad trigger;
  trigger.left_trigger = 0.4f;
  step(trigger);
  EXPECT_FALSE(layout.pressed(input, engine::DriveAction::Brake));
  trigger.left_trigger = 0.7f;
  step(trigger);
  EXPECT_TRUE(layout.pressed(input, engine::DriveAction::Brake));
  EXPECT_EQ(engine::pad_control_pressed(input), engine::PadControl::LT);
}

// The larger magnitude is picked first and the clamp comes after. A steer of -3 beats 0.5 and is
// then cut to -1; a pedal at -1 beats 0 and is then raised to 0, because pedals run from 0 to 1
// and only steer has a sign.
TEST(CombinedInput, TakesTheLargerMagnitudePerAxisAndClamps) {
  expect_drive(ControlMode::combine({0.2f, 0.9f, 0.3f}, {0.7f, 0.1f, -0.6f}), {0.7f, 0.9f, -0.6f}, "mixed");
  expect_drive(ControlMode::combine({0, 0, -3.0f}, {0, 0, 0.5f}), {0, 0, -1.0f}, "steer clamped");
  expect_drive(ControlMode::combine({-1.0f, -1.0f, 0}, {}), {0, 0, 0}, "negative pedals clamped");
}

struct TiltCase {
  float tilt_x;
  float steer;
};

TEST_F(KeyboardAndController, TiltSteersOnlyInTiltMode) {
  // The values fit a dead zone of 0.05 and full lock at 0.5: a tilt of 0.275 gives (0.275 - 0.05)
  // / 0.45 = 0.5, and 0.9 stays at 1.
  const std::vector<TiltCase> cases = {
      {0.0f, 0.0f}, {0.04f, 0.0f}, {-0.05f, 0.0f}, {0.275f, 0.5f}, {-0.275f, -0.5f}, {0.5f, 1.0f}, {0.9f, 1.0f},
  };
  for (int mode : kModes) {
    ControlMode::set_current(mode);
    for (const TiltCase& c : cases) {
      engine::Input input;
      input.set_tilt(engine::Vec3(c.tilt_x, -0.85f, -0.5f));
      float want = mode == static_cast<int>(MobileControl::Tilt) ? c.steer : 0.0f;
      EXPECT_NEAR(ControlMode::read(input).steer, want, 1e-4f) << "tilt x " << c.tilt_x << " in mode " << mode;
    }
  }
}

// The tilt of 0.5 would be full right lock in tilt mode, so a steer of 0 shows that an unknown
// mode does not fall back to it.
TEST_F(KeyboardAndController, AModeOutsideThePackagesNumberingIsKeptAndDrivesByKeysOnly) {
  ControlMode::set_current(7);
  EXPECT_EQ(ControlMode::current(), 7);
  engine::Input input;
  input.set_key(Key::Up, true);
  input.set_tilt(engine::Vec3(0.5f, -0.8f, 0.0f));
  expect_drive(ControlMode::read(input), {1, 0, 0}, "mode 7");
}

// ---------------------------------------------------------------- the HUD controls

// Feeds touches at the start of the next frame, as a window back end would.
class TouchFeed : public engine::System {
 public:
  struct Event {
    int id;
    TouchPhase phase;
    Vec2 position;
  };
  std::vector<Event> queued;
  // Clearing the queue delivers each event once. A touch needs no repeating to stay down: the
  // input holds it until an Ended event or release_all.
  void poll_input(engine::Input& input) override {
    for (const Event& e : queued) input.touch(e.id, e.phase, e.position);
    queued.clear();
  }
};

// An engine with one scene holding a canvas and the drive controls. The engine owns the feed
// system, and the scene build fills in the object pointers, so they are null until SetUp has
// loaded the scene.
struct DriveControlsTest : ModeReset {
  engine::Engine engine;
  TouchFeed* feed = nullptr;
  engine::SceneObject* canvas = nullptr;
  engine::SceneObject* controls = nullptr;

  void SetUp() override {
    ModeReset::SetUp();
    feed = &engine.add_system(std::make_unique<TouchFeed>());
    engine.set_build_order({{"Drive", [this](engine::Engine& e) {
                               canvas = &e.create_object("Canvas");
                               canvas->add_component<engine::Canvas>();
                               controls = &engine::build_drive_controls(e, *canvas);
                             }}});
    // The screen size is set before the scene is built, and one frame runs after it, so tests
    // start with the widgets laid out and updated once.
    engine.input().set_screen_size(Vec2(1280, 720));
    engine.load_scene_now(0);
    frame();
  }
  void frame() { engine.frame(1.0f / 60.0f); }
  // Also runs a frame. Tests that check what changes at the very moment of a switch call
  // ControlMode::set_current directly instead.
  void set_mode(int mode) {
    ControlMode::set_current(mode);
    frame();
  }
  DriveInput drive() { return ControlMode::read(engine.input()); }

  // Canvas units equal window pixels at 1280x720.
  Vec2 center_of(const std::string& name) {
    // A hidden widget is not found, so the mode that shows it must be current. The check is an
    // EXPECT because gtest's ASSERT macros need a function returning void; the point returned on
    // failure lies off the screen, where a touch hits nothing.
    engine::SceneObject* o = engine.find(name);
    EXPECT_NE(o, nullptr) << name << " is not shown";
    if (!o) return Vec2(-100.0f);
    return engine::ui_rect_of(*o, engine::Canvas::size_for_screen(engine.input().screen_size())).center();
  }
  // Queues the touch and runs the frame that delivers it, so its effect can be read as soon as
  // this returns. The id stands for a finger and must stay the same through down, move and up.
  void down(int id, Vec2 p) {
    feed->queued.push_back({id, TouchPhase::Began, p});
    frame();
  }
  void move(int id, Vec2 p) {
    feed->queued.push_back({id, TouchPhase::Moved, p});
    frame();
  }
  void up(int id, Vec2 p) {
    feed->queued.push_back({id, TouchPhase::Ended, p});
    frame();
  }
};

struct ModeWidgets {
  MobileControl mode;
  std::vector<std::string> shown;
};

// Shared by the visibility and the layout test. Joystick mode lists no pedals because its knob
// gives throttle and brake as well.
const std::vector<ModeWidgets>& mode_widgets() {
  static const std::vector<ModeWidgets> table = {
      {MobileControl::TouchButtons, {"SteerLeft", "SteerRight", "Gas", "Brake"}},
      {MobileControl::Tilt, {"Gas", "Brake"}},
      {MobileControl::SteeringWheel, {"SteeringWheel", "Gas", "Brake"}},
      {MobileControl::Joystick, {"Joystick"}},
  };
  return table;
}

const std::vector<std::string> kAllWidgets = {"SteerLeft", "SteerRight", "Gas", "Brake", "SteeringWheel", "Joystick"};

TEST_F(DriveControlsTest, EachModeShowsOnlyItsOwnWidgets) {
  for (const ModeWidgets& m : mode_widgets()) {
    // Visibility follows the mode at once, without waiting for a frame.
    ControlMode::set_current(static_cast<int>(m.mode));
    // Goes through all widgets and not just those of the mode, so one that wrongly stays visible
    // fails as well as one that is missing.
    for (const std::string& name : kAllWidgets) {
      bool want = std::find(m.shown.begin(), m.shown.end(), name) != m.shown.end();
      EXPECT_EQ(engine.find(name) != nullptr, want) << name << " in mode " << static_cast<int>(m.mode);
    }
  }
}

TEST_F(DriveControlsTest, WidgetsAreLargeTouchTargetsInTheirCornersAtAnyAspect) {
  for (Vec2 screen : {Vec2(1280, 720), Vec2(2400, 1080), Vec2(1024, 768)}) {
    engine.input().set_screen_size(screen);
    // Widget rectangles are in canvas units, so the limits below come from the canvas size for
    // this screen and not from its pixels.
    Vec2 canvas_size = engine::Canvas::size_for_screen(screen);
    for (const ModeWidgets& m : mode_widgets()) {
      ControlMode::set_current(static_cast<int>(m.mode));
      // Starts empty for each mode: widgets of different modes are never shown together and may
      // share a corner.
      std::vector<engine::Rect> placed;
      for (const std::string& name : m.shown) {
        engine::SceneObject* o = engine.find(name);
        ASSERT_NE(o, nullptr) << name;
        engine::Rect r = engine::ui_rect_of(*o, canvas_size);
        std::string where = name + " in mode " + std::to_string(static_cast<int>(m.mode)) + " at " +
                            std::to_string(static_cast<int>(screen.x)) + "x" +
                            std::to_string(static_cast<int>(screen.y));
        EXPECT_GE(r.size.x, 96.0f) << where;
        EXPECT_GE(r.size.y, 96.0f) << where;
        EXPECT_GE(r.min.x, 0.0f) << where;
        EXPECT_LE(r.max().x, canvas_size.x) << where;
        // Canvas y grows downwards, so a top edge beyond half the height puts the whole widget in
        // the lower half.
        EXPECT_GT(r.min.y, canvas_size.y * 0.5f) << where << " sits in the bottom half";
        EXPECT_LE(r.max().y, canvas_size.y) << where;
        bool right_side = name == "Gas" || name == "Brake";
        EXPECT_EQ(r.center().x > canvas_size.x * 0.5f, right_side) << where;
        // The widget itself takes the touch at its centre (icons and labels let it through).
        for (const engine::Rect& other : placed)
          EXPECT_TRUE(r.min.x >= other.max().x || r.max().x <= other.min.x || r.min.y >= other.max().y ||
                      r.max().y <= other.min.y)
              << where << " overlaps another widget of its mode";
        placed.push_back(r);
        // Looks up the handler as a real touch would. Getting the widget's own object back shows
        // that no child or neighbour takes the touch at its centre.
        engine::PointerHandler* h = engine.ui().handler_at(engine, r.center());
        ASSERT_NE(h, nullptr) << where;
        EXPECT_EQ(&h->object(), o) << where;
      }
    }
  }
}

TEST_F(DriveControlsTest, WidgetsCarryTheirPicturesColoursAndLabels) {
  struct Look {
    MobileControl mode;
    const char* name;
    const char* picture;
    engine::Vec4 background;
    bool labelled;
  };
  const engine::Vec4 navy(27 / 255.0f, 42 / 255.0f, 74 / 255.0f, 1.0f);
  // Joystick is listed twice because both its base and its knob picture must be present; each row
  // looks for one picture.
  const std::vector<Look> looks = {
      {MobileControl::TouchButtons, "Gas", "icon_gas", {61 / 255.0f, 220 / 255.0f, 132 / 255.0f, 1.0f}, true},
      {MobileControl::TouchButtons, "Brake", "icon_brake", {229 / 255.0f, 72 / 255.0f, 77 / 255.0f, 1.0f}, true},
      {MobileControl::TouchButtons, "SteerLeft", "icon_left", navy, true},
      {MobileControl::TouchButtons, "SteerRight", "icon_right", navy, true},
      {MobileControl::SteeringWheel, "SteeringWheel", "wheel", navy, false},
      {MobileControl::Joystick, "Joystick", "joystick_base", navy, false},
      {MobileControl::Joystick, "Joystick", "joystick_knob", navy, false},
  };
  for (const Look& l : looks) {
    ControlMode::set_current(static_cast<int>(l.mode));
    engine::SceneObject* o = engine.find(l.name);
    ASSERT_NE(o, nullptr) << l.name;
    auto* bg = o->get_component<engine::Image>();
    ASSERT_NE(bg, nullptr) << l.name;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(bg->color[i], l.background[i], 1e-4f) << l.name << " colour " << i;
    std::vector<engine::Image*> images;
    o->get_components_in_children(images);
    bool found = false;
    for (auto* img : images)
      if (img->picture == l.picture) found = true;
    EXPECT_TRUE(found) << l.name << " has no picture " << l.picture;
    // Compares both ways: a widget marked as unlabelled must have no Text at all below it.
    EXPECT_EQ(o->get_component_in_children<engine::Text>() != nullptr, l.labelled) << l.name;
  }
}

// Each finger has its own id, so pedals are held and released independently. With fingers 2 and 3
// on the two steer pedals, -1 and 1 add up to 0; lifting finger 2 leaves 3 down, hence the steer
// of 1 beside the brake.
TEST_F(DriveControlsTest, TouchButtonPedalsHoldWhileTouchedAndWorkTogether) {
  down(1, center_of("Gas"));
  expect_drive(drive(), {1, 0, 0}, "gas held");
  down(2, center_of("SteerLeft"));
  expect_drive(drive(), {1, 0, -1}, "gas and left held by two fingers");
  frame();
  expect_drive(drive(), {1, 0, -1}, "still held a frame later");
  up(1, center_of("Gas"));
  expect_drive(drive(), {0, 0, -1}, "gas let go");
  down(3, center_of("SteerRight"));
  expect_drive(drive(), {0, 0, 0}, "both steer pedals cancel out");
  up(2, center_of("SteerLeft"));
  down(4, center_of("Brake"));
  expect_drive(drive(), {0, 1, 1}, "brake and right");
  // A finger sliding off the pedal keeps it held until it lifts.
  move(4, Vec2(640, 100));
  EXPECT_EQ(drive().brake, 1.0f);
  up(4, Vec2(640, 100));
  up(3, center_of("SteerRight"));
  expect_drive(drive(), {0, 0, 0}, "all let go");
}

TEST_F(DriveControlsTest, ATouchLostWithTheWindowFocusReleasesThePedal) {
  down(1, center_of("Gas"));
  // Read once straight away and once after a frame: the pedal must let go at once, and must not
  // come back when the widgets next update.
  engine.input().release_all();
  EXPECT_EQ(drive().throttle, 0.0f);
  frame();
  EXPECT_EQ(drive().throttle, 0.0f);
}

TEST_F(DriveControlsTest, TiltModeSteersByTiltAndDrivesByItsPedals) {
  set_mode(static_cast<int>(MobileControl::Tilt));
  engine.input().set_tilt(engine::Vec3(-0.5f, -0.85f, 0.0f));
  down(1, center_of("Gas"));
  expect_drive(drive(), {1, 0, -1}, "gas, tilted left");
  up(1, center_of("Gas"));
  down(2, center_of("Brake"));
  // A tilt of 0.02 lies inside the dead zone of 0.05, so a device held almost level drives
  // straight.
  engine.input().set_tilt(engine::Vec3(0.02f, -1.0f, 0.0f));
  expect_drive(drive(), {0, 1, 0}, "brake, held level");
}

TEST_F(DriveControlsTest, AHeldPedalCountsNoMoreOnceItsModeIsLeft) {
  down(1, center_of("Gas"));
  // Makes sure the pedal really was held, without which the zeros below would prove nothing.
  ASSERT_EQ(drive().throttle, 1.0f);
  ControlMode::set_current(static_cast<int>(MobileControl::Joystick));
  EXPECT_EQ(drive().throttle, 0.0f) << "at once, before the hidden group's next frame";
  frame();
  EXPECT_EQ(drive().throttle, 0.0f);
}

TEST_F(DriveControlsTest, AWidgetOfAnotherModeReadsAsReleasedEvenWhenShownAndTouched) {
  // A stray widget outside the mode groups, belonging to tilt mode.
  auto& o = engine.create_object("StrayGas", canvas);
  // Hangs from the middle of the top edge, 20 units down and 120 high, so its centre is at (640,
  // 80), where the touch lands.
  o.add_component<engine::UiRect>().place(Vec2(0.5f, 0.0f), Vec2(0, 20), Vec2(120, 120));
  o.add_component<engine::Image>();
  auto& stray = o.add_component<engine::PedalButton>();
  stray.mode = static_cast<int>(MobileControl::Tilt);
  down(1, Vec2(640, 80));
  EXPECT_FALSE(stray.pressed());
  EXPECT_EQ(drive().throttle, 0.0f);
  // The finger is still down from before. Only the mode changes, and the same touch now counts
  // without a new press.
  set_mode(static_cast<int>(MobileControl::Tilt));
  EXPECT_TRUE(stray.pressed());
  EXPECT_EQ(drive().throttle, 1.0f);
}

// ---------------------------------------------------------------- the steering wheel

struct SteeringWheelTest : DriveControlsTest {
  engine::SteeringWheelControl* wheel = nullptr;
  Vec2 center{0.0f};
  // The mode has to be set before the lookup, since the wheel cannot be found while its widgets
  // are hidden.
  void SetUp() override {
    DriveControlsTest::SetUp();
    set_mode(static_cast<int>(MobileControl::SteeringWheel));
    wheel = engine.find("SteeringWheel")->get_component<engine::SteeringWheelControl>();
    center = center_of("SteeringWheel");
  }
  // A point on the wheel's rim at `degrees` clockwise from its right (canvas y points down).
  Vec2 rim(float degrees, float r = 100.0f) {
    // With y pointing down, -90 degrees is the top of the wheel, 0 its right, 90 the bottom.
    // Angles beyond a full turn are fine: 450 is the same point as 90.
    float a = glm::radians(degrees);
    return center + Vec2(std::cos(a), std::sin(a)) * r;
  }
  // Drags touch `id` round the rim from `from` to `to` degrees in 30-degree moves.
  void turn(int id, float from, float to) {
    // The wheel adds up the angle between one touch position and the next, so the moves must stay
    // well below half a turn to keep their direction clear. The range should be a multiple of 30
    // degrees, or the drag stops short of `to`; the 0.1 absorbs rounding at the last move.
    float step = to > from ? 30.0f : -30.0f;
    for (float a = from + step; (step > 0) ? a <= to + 0.1f : a >= to - 0.1f; a += step) move(id, rim(a));
  }
};

// Steer is the angle divided by the lock: 90 / 450 = 0.2. What is asked beyond the lock is
// dropped, not stored: after 360 + 180 = 540 the wheel stands at 450, and 180 degrees back brings
// it to 270 rather than 360.
TEST_F(SteeringWheelTest, DraggingRoundTheCentreTurnsTheWheelUpToItsLock) {
  ASSERT_NE(wheel, nullptr);
  down(1, rim(-90.0f));  // grabbed at the top
  EXPECT_FLOAT_EQ(wheel->angle(), 0.0f) << "grabbing does not turn it";
  turn(1, -90.0f, 0.0f);
  EXPECT_NEAR(wheel->angle(), 90.0f, 0.01f);
  EXPECT_NEAR(drive().steer, 0.2f, 1e-4f) << "a quarter turn of 450 degrees of lock";
  turn(1, 0.0f, 270.0f);  // on round past a full turn
  EXPECT_NEAR(wheel->angle(), 360.0f, 0.01f);
  turn(1, 270.0f, 450.0f);  // 540 degrees asked: held at the lock
  EXPECT_NEAR(wheel->angle(), 450.0f, 0.01f);
  EXPECT_NEAR(drive().steer, 1.0f, 1e-4f);
  turn(1, 450.0f, 270.0f);  // back at once from the lock, anticlockwise
  EXPECT_NEAR(wheel->angle(), 270.0f, 0.01f);
  turn(1, 270.0f, -600.0f);
  EXPECT_NEAR(wheel->angle(), -450.0f, 0.01f);
  EXPECT_NEAR(drive().steer, -1.0f, 1e-4f);
}

// Passing through the centre drops the reference angle, so the first point outside it only sets a
// new one. The jump from top to bottom thus adds nothing, and just the 60 degrees from 90 to 150
// count.
TEST_F(SteeringWheelTest, ATouchCrossingTheCentreDoesNotMakeTheWheelJump) {
  down(1, rim(-90.0f));
  move(1, center + Vec2(2.0f, 3.0f));  // into the centre, where the angle means nothing
  move(1, rim(90.0f));                 // out at the bottom: half a turn away from where it was
  EXPECT_NEAR(wheel->angle(), 0.0f, 0.01f);
  turn(1, 90.0f, 150.0f);
  EXPECT_NEAR(wheel->angle(), 60.0f, 0.01f);
}

TEST_F(SteeringWheelTest, AReleasedWheelSpringsBackToTheCentreAtAFixedRate) {
  down(1, rim(-90.0f));
  turn(1, -90.0f, 180.0f);
  ASSERT_NEAR(wheel->angle(), 270.0f, 0.01f);
  up(1, rim(180.0f));
  // Lifting the finger already ran one frame, so the wheel is on its way back from 270 by now.
  float previous = wheel->angle();
  EXPECT_LT(previous, 270.0f);
  int frames = 0;
  // The cap of 600 frames ends the loop even if the wheel never reaches the centre.
  while (wheel->angle() > 0.0f && frames < 600) {
    frame();
    ++frames;
    // Each frame takes off a sixtieth of the rate per second, except the last, which takes only
    // what is left and so lands on exactly 0.
    EXPECT_NEAR(previous - wheel->angle(), std::min(previous, wheel->return_rate / 60.0f), 0.01f) << "frame " << frames;
    previous = wheel->angle();
  }
  EXPECT_EQ(wheel->angle(), 0.0f) << "no overshoot";
  EXPECT_LE(frames, static_cast<int>(270.0f / wheel->return_rate * 60.0f) + 1);
  frame();
  EXPECT_EQ(wheel->angle(), 0.0f);
  EXPECT_EQ(drive().steer, 0.0f);
}

TEST_F(SteeringWheelTest, LeavingTheModeLetsGoOfTheWheel) {
  down(1, rim(-90.0f));
  turn(1, -90.0f, 0.0f);
  ASSERT_GT(drive().steer, 0.0f);
  // No frame runs after the switch, so both the combined input and the wheel itself must read 0 at
  // once. The wheel is hidden, not destroyed, which keeps the pointer usable.
  ControlMode::set_current(static_cast<int>(MobileControl::TouchButtons));
  EXPECT_EQ(drive().steer, 0.0f);
  EXPECT_EQ(wheel->steer(), 0.0f);
}

// ---------------------------------------------------------------- the joystick

struct KnobCase {
  const char* name;
  Vec2 touch_offset;  // canvas units from the joystick's centre, y down
  Vec2 knob;          // y up
  DriveInput want;
};

TEST_F(DriveControlsTest, TheJoystickKnobFollowsTheTouchInsideItsCircleAndDrives) {
  set_mode(static_cast<int>(MobileControl::Joystick));
  auto* stick = engine.find("Joystick")->get_component<engine::JoystickControl>();
  ASSERT_NE(stick, nullptr);
  auto* knob_rect = engine.find("Joystick")->find_child("Knob")->get_component<engine::UiRect>();
  const Vec2 c = center_of("Joystick");
  const float r = 120.0f;  // half the base's side
  const float d = std::sqrt(0.5f);
  // The knob is the touch offset divided by the radius with y flipped: (36, -48) / 120 gives (0.3,
  // 0.4). Offsets longer than the radius are scaled to length 1 and keep their direction, so
  // (-480, 480) becomes (-0.707, -0.707). Up gives throttle, down gives brake, and no dead zone
  // applies.
  const std::vector<KnobCase> cases = {
      {"half right", Vec2(0.5f * r, 0), Vec2(0.5f, 0), {0, 0, 0.5f}},
      {"full up", Vec2(0, -r), Vec2(0, 1), {1, 0, 0}},
      {"just past the rim is clamped to it", Vec2(0, -1.5f * r), Vec2(0, 1), {1, 0, 0}},
      {"far down-left is clamped to the rim", Vec2(-4 * r, 4 * r), Vec2(-d, -d), {0, d, -d}},
      {"a little up and right", Vec2(0.3f * r, -0.4f * r), Vec2(0.3f, 0.4f), {0.4f, 0, 0.3f}},
  };
  for (const KnobCase& k : cases) {
    // The touch has to begin on the joystick to be taken by it; only then may it move outside the
    // circle and still steer the knob.
    down(1, c + Vec2(5, 5));
    move(1, c + k.touch_offset);
    EXPECT_NEAR(stick->knob().x, k.knob.x, 1e-4f) << k.name;
    EXPECT_NEAR(stick->knob().y, k.knob.y, 1e-4f) << k.name;
    EXPECT_LE(glm::length(stick->knob()), 1.0f + 1e-5f) << k.name;
    expect_drive(drive(), k.want, k.name);
    // The knob picture is drawn at the knob's offset from the base's centre.
    EXPECT_NEAR(knob_rect->anchored_position.x, k.knob.x * r, 1e-3f) << k.name;
    // The sign turns because the knob counts y upwards and the canvas downwards.
    EXPECT_NEAR(knob_rect->anchored_position.y, -k.knob.y * r, 1e-3f) << k.name;
    // Lifting the finger ends the case cleanly, so the next one can begin a new touch with the
    // same id.
    up(1, c + k.touch_offset);
    EXPECT_EQ(stick->knob(), Vec2(0.0f)) << k.name << ": back to the centre on release";
    EXPECT_EQ(knob_rect->anchored_position, Vec2(0.0f)) << k.name;
    expect_drive(drive(), {0, 0, 0}, std::string(k.name) + " released");
  }
}

// Finger 1 sits 60 units right of the centre, which is 60 / 120 = 0.5. Finger 2 would pull the
// knob left if it were followed, so an unchanged 0.5 shows that neither its moves nor its release
// reach the knob.
TEST_F(DriveControlsTest, TheJoysticksFirstFingerOwnsTheKnob) {
  set_mode(static_cast<int>(MobileControl::Joystick));
  auto* stick = engine.find("Joystick")->get_component<engine::JoystickControl>();
  const Vec2 c = center_of("Joystick");
  down(1, c + Vec2(60, 0));
  down(2, c + Vec2(-60, 0));
  move(2, c + Vec2(-100, 0));
  EXPECT_NEAR(stick->knob().x, 0.5f, 1e-4f);
  up(2, c + Vec2(-100, 0));
  EXPECT_NEAR(stick->knob().x, 0.5f, 1e-4f) << "lifting the second finger leaves the knob where the first holds it";
}

}  // namespace
