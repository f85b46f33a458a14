/*
 * Builds the on-screen driving controls as a tree of HUD objects: a stretched root, one group per
 * control mode, and in each group the widgets that mode needs. All groups are made in one pass,
 * and ControlModeVisibility then shows the one whose mode is current, so a mode change rebuilds
 * nothing. The same mode number goes to a group and to the controls inside it, and the two have to
 * agree. Small helpers place a rectangle, add an icon or a line of text, and combine these into a
 * pedal.
 */
#include "vehicle/DriveControls.h"

#include <string>

#include "engine/Engine.h"
#include "engine/text/Messages.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "vehicle/ControlMode.h"
#include "vehicle/ControlModeVisibility.h"
#include "vehicle/JoystickControl.h"
#include "vehicle/PedalButton.h"
#include "vehicle/SteeringWheelControl.h"

namespace engine {
namespace {

// Turns 0..255 channels into 0..1 floats, so 0x3D (61) becomes about 0.24. The alpha is already
// 0..1 and passes through unscaled; nothing is clamped.
constexpr Vec4 rgb(int r, int g, int b, float a = 1.0f) {
  return Vec4(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a);
}

constexpr Vec4 kGasGreen = rgb(0x3D, 0xDC, 0x84);
constexpr Vec4 kBrakeRed = rgb(0xE5, 0x48, 0x4D);
constexpr Vec4 kNavy = rgb(0x1B, 0x2A, 0x4A);
constexpr Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Vec4 kSoftWhite{1.0f, 1.0f, 1.0f, 0.85f};

// Layout in canvas units (720 tall): controls keep this far from the screen's edges.
constexpr float kMargin = 40.0f;
constexpr float kGap = 24.0f;
constexpr Vec2 kPedalSize{128.0f, 128.0f};
// Taller than the other pedals but just as wide, so the brake's offset in add_gas_and_brake
// depends on the width alone.
constexpr Vec2 kGasSize{128.0f, 176.0f};
constexpr Vec2 kWheelSize{256.0f, 256.0f};
constexpr Vec2 kJoystickSize{240.0f, 240.0f};
constexpr Vec2 kKnobSize{104.0f, 104.0f};
// Anchors are shares of the parent with y running down, so y = 1 is the bottom edge and a negative
// y position moves a control up from it.
constexpr Vec2 kBottomLeft{0.0f, 1.0f};
constexpr Vec2 kBottomRight{1.0f, 1.0f};

UiRect& place(SceneObject& o, Vec2 anchor, Vec2 position, Vec2 size) {
  auto& r = o.add_component<UiRect>();
  r.place(anchor, position, size);
  return r;
}

// A picture drawn over its widget, letting touches through to the widget.
void add_picture(Engine& engine, SceneObject& widget, const char* picture, Vec4 color, Vec2 size, float anchor_y) {
  auto& o = engine.create_object("Icon", &widget);
  place(o, Vec2(0.5f, anchor_y), Vec2(0.0f), size);
  auto& img = o.add_component<Image>();
  img.picture = picture;
  img.color = color;
  // The icon covers part of its widget; if it blocked the pointer, touches on the picture would
  // not reach the pedal, wheel or joystick below.
  img.blocks_pointer = false;
}

// A line of text on `widget`, its pivot at (0.5, pivot_y) placed at the widget's (0.5, anchor_y).
void add_line(Engine& engine, SceneObject& widget, const char* name, const char* text, float anchor_y, float pivot_y,
              Vec2 position, Vec2 size, float font_size, Vec4 color) {
  auto& o = engine.create_object(name, &widget);
  // The pivot is set after place(), so the line hangs from pivot_y whatever place() left there.
  place(o, Vec2(0.5f, anchor_y), position, size).pivot = Vec2(0.5f, pivot_y);
  auto& t = o.add_component<Text>();
  t.font_size = font_size;
  t.shrink_limit = 0.7f;
  t.show_message(text);
  t.bold = true;
  t.color = color;
  t.align = TextAlign::Center;
}

void add_label(Engine& engine, SceneObject& widget, const char* text, float width) {
  // Anchor and pivot are both at the bottom, so the text lies inside the widget, from 8 to 36
  // units above its lower edge.
  add_line(engine, widget, "Label", text, 1.0f, 1.0f, Vec2(0.0f, -8.0f), Vec2(width, 28.0f), 20.0f, kWhite);
}

// A small line just above a pedal: what the brake does at a standstill.
void add_note(Engine& engine, SceneObject& widget, const char* text, float width) {
  // The note's bottom is pinned to the widget's top edge, which puts it outside the pedal, from 6
  // to 28 units above it.
  add_line(engine, widget, "Note", text, 0.0f, 1.0f, Vec2(0.0f, -6.0f), Vec2(width, 22.0f), 15.0f, kSoftWhite);
}

// TRANSLATORS: the labels under the on-screen pedals and steering buttons, and the note over the brake.
struct PedalLook {
  const char* name;
  PedalRole role;
  Vec2 anchor;
  Vec2 position;
  Vec2 size;
  Vec4 background;
  Vec4 icon_color;
  const char* picture;
  const char* label;
  // A second, smaller line under the label; empty for none.
  const char* note;
};

void add_pedal(Engine& engine, SceneObject& group, int mode, const PedalLook& look) {
  auto& o = engine.create_object(look.name, &group);
  place(o, look.anchor, look.position, look.size);
  auto& bg = o.add_component<Image>();
  bg.color = look.background;
  bg.corner_radius = 20.0f;
  auto& pedal = o.add_component<PedalButton>();
  pedal.role = look.role;
  pedal.mode = mode;
  // Anchored at 0.4 of the height, a little above the middle, to leave the bottom of the pedal to
  // the label.
  add_picture(engine, o, look.picture, look.icon_color, Vec2(72.0f), 0.4f);
  add_label(engine, o, look.label, look.size.x);
  // The first character decides, so note must point to a string even when there is none to show.
  // The line is 128 + 2 * 24 = 176 wide: over the brake it reaches 24 units past each side, just
  // up to the gas pedal's edge, which is tall enough to stand beside it.
  if (*look.note) add_note(engine, o, look.note, look.size.x + 2.0f * kGap);
}

// Gas and brake/reverse, bottom right: the gas pedal in the corner, the brake inside it.
void add_gas_and_brake(Engine& engine, SceneObject& group, int mode) {
  // The brake's right edge is 40 + 128 + 24 = 192 units from the screen's edge. The gas pedal
  // takes 40 to 168, which leaves one gap of 24 between them.
  add_pedal(
      engine, group, mode,
      {"Brake", PedalRole::Brake, kBottomRight, Vec2(-(kMargin + kGasSize.x + kGap), -kMargin), kPedalSize, kBrakeRed,
       kWhite, "icon_brake", engine::tr_noop("BRAKE").data(), engine::tr_noop("AT A STOP: REVERSE").data()});
  add_pedal(engine, group, mode,
            {"Gas", PedalRole::Gas, kBottomRight, Vec2(-kMargin, -kMargin), kGasSize, kGasGreen, kWhite, "icon_gas",
             engine::tr_noop("GAS").data(), ""});
}

SceneObject& add_group(Engine& engine, SceneObject& root, const char* name, MobileControl mode) {
  auto& g = engine.create_object(name, &root);
  // Objects without a rectangle fill their parent, so the group spans the whole HUD.
  g.add_component<ControlModeVisibility>(static_cast<int>(mode));
  return g;
}

}  // namespace

SceneObject& build_drive_controls(Engine& engine, SceneObject& hud_parent) {
  auto& root = engine.create_object("DriveControls", &hud_parent);
  // The root needs a stretched rectangle of its own, because the groups have none and take their
  // extent from it.
  root.add_component<UiRect>().stretch();

  {
    const int mode = static_cast<int>(MobileControl::TouchButtons);
    auto& g = add_group(engine, root, "TouchButtonControls", MobileControl::TouchButtons);
    add_pedal(engine, g, mode,
              {"SteerLeft", PedalRole::SteerLeft, kBottomLeft, Vec2(kMargin, -kMargin), kPedalSize, kNavy, kSoftWhite,
               "icon_left", engine::tr_noop("LEFT").data(), ""});
    // Starts 40 + 128 + 24 = 192 units from the left edge, one gap beyond the left pedal.
    add_pedal(engine, g, mode,
              {"SteerRight", PedalRole::SteerRight, kBottomLeft, Vec2(kMargin + kPedalSize.x + kGap, -kMargin),
               kPedalSize, kNavy, kSoftWhite, "icon_right", engine::tr_noop("RIGHT").data(), ""});
    add_gas_and_brake(engine, g, mode);
  }
  {
    auto& g = add_group(engine, root, "TiltControls", MobileControl::Tilt);
    // This group holds only the two pedals; it has no steering widget.
    add_gas_and_brake(engine, g, static_cast<int>(MobileControl::Tilt));
  }
  {
    auto& g = add_group(engine, root, "WheelControls", MobileControl::SteeringWheel);
    auto& w = engine.create_object("SteeringWheel", &g);
    place(w, kBottomLeft, Vec2(kMargin, -kMargin), kWheelSize);
    auto& bg = w.add_component<Image>();
    bg.color = kNavy;
    bg.corner_radius = 0.5f * kWheelSize.x;  // round
    w.add_component<SteeringWheelControl>().mode = static_cast<int>(MobileControl::SteeringWheel);
    // The renderer turns this picture by the wheel control's angle().
    add_picture(engine, w, "wheel", kSoftWhite, kWheelSize - Vec2(16.0f), 0.5f);
    add_gas_and_brake(engine, g, static_cast<int>(MobileControl::SteeringWheel));
  }
  {
    auto& g = add_group(engine, root, "JoystickControls", MobileControl::Joystick);
    auto& j = engine.create_object("Joystick", &g);
    place(j, kBottomLeft, Vec2(kMargin, -kMargin), kJoystickSize);
    auto& bg = j.add_component<Image>();
    bg.color = kNavy;
    // Half the side as corner radius turns the 240 unit square into a disc.
    bg.corner_radius = 0.5f * kJoystickSize.x;
    auto& stick = j.add_component<JoystickControl>();
    // JoystickControl reads as centred unless its mode is the current one, so this has to match
    // the group's mode.
    stick.mode = static_cast<int>(MobileControl::Joystick);
    add_picture(engine, j, "joystick_base", kSoftWhite, kJoystickSize - Vec2(16.0f), 0.5f);
    auto& knob = engine.create_object("Knob", &j);
    // The knob is anchored at the base's centre, as JoystickControl expects of the rectangle it
    // moves. The stick's radius stays 0, which means half the base's side: at full deflection the
    // knob's centre is 120 units out, on the rim, and half of its 104 units shows beyond it.
    auto& knob_rect = place(knob, Vec2(0.5f), Vec2(0.0f), kKnobSize);
    auto& img = knob.add_component<Image>();
    img.picture = "joystick_knob";
    img.color = kSoftWhite;
    // A touch usually starts on the knob, and it has to reach the joystick underneath.
    img.blocks_pointer = false;
    stick.knob_rect = knob_rect.ref<UiRect>();
  }
  return root;
}

}  // namespace engine
