/*
 * Assembles the play scene from empty objects to a fully wired level manager. The manager is
 * created first because the later builders store references to what they create in its fields, and
 * because buttons need it as their receiver. The world comes next, then one canvas that holds the
 * HUD, the large text and the panels in drawing order. Button presses reach the manager by method
 * name, many of them through `_buttons` with a command word. Six panels are built complete and
 * then switched off through the manager's own references.
 */
#include "game/play/GamePlayScene.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/play/GameManager.h"
#include "game/play/PlayWidgets.h"
#include "game/play/_smooth_cam_follow.h"
#include "vehicle/CameraRig.h"
#include "vehicle/DriveControls.h"

namespace game {
namespace {

using engine::Vec2;
using engine::Vec3;
namespace w = widgets;

// Anchors are fractions of the parent's rectangle with y growing downwards, so 0 is the top edge
// and 1 the bottom. Offsets follow the same direction: a positive y moves down from the top, a
// negative one up from the bottom.
constexpr Vec2 kTop{0.5f, 0.0f};
constexpr Vec2 kBottom{0.5f, 1.0f};
constexpr Vec2 kCentre{0.5f, 0.5f};
// Round buttons in a panel's bottom row: their bottom edge this far above the card's, leaving room for the labels.
constexpr float kRowY = -64.0f;
// Horizontal distance between neighbours in a row of three or four. Three buttons sit at -170, 0
// and 170, four at -255, -85, 85 and 255. It must stay larger than the button diameter or they
// overlap.
constexpr float kRowStep = 170.0f;

// T is deduced from the argument, so the reference has the component type that the manager's field
// expects.
template <class T>
engine::Ref<T> ref_of(T& c) {
  // `template` is required because c has a dependent type; without it the `<` would be parsed as
  // less-than.
  return c.template ref<T>();
}

// Buttons bound here share one receiver method, and the word is what tells them apart. Several
// panels send the same word, such as "home" or "restart", so a changed word must be changed in
// each panel and where `_buttons` reads it.
void bind_command(engine::Button& button, GameManager& manager, const std::string& command) {
  button.bind(manager, "_buttons", std::string(command));
}

void build_world(engine::Engine& engine, GameManager& manager) {
  auto& sun = engine.create_object("Sun");
  sun.transform().set_rotation(engine::euler_degrees(Vec3(50.0f, 30.0f, 0.0f)));
  sun.add_component<engine::Light>();

  // The package's camera rig: rig object -> pivot "_camera" -> camera (the pivot's first child).
  auto& rig = engine.create_object("CameraRig");
  rig.transform().set_position(Vec3(0.0f, 5.0f, -8.0f));
  rig.add_component<engine::CameraRig>();
  // This nesting is relied on during the closing shots: VehicleBody looks for the CameraRig on the
  // pivot's parent and orbits the pivot's child 0. Keep the camera as the first child if more are
  // added.
  auto& pivot = engine.create_object("_camera", &rig);
  auto& camera = engine.create_object("Main Camera", &pivot);
  camera.add_component<engine::Camera>();
  // The manager gets the pivot, not the camera itself, because VehicleBody moves the pivot and
  // climbs from it to the rig.
  manager._camera = pivot.ref();

  // The chase-camera rig stays switched off in this scene (`en`); the package's rig does the following.
  auto& chase = engine.create_object("_smooth_cam_follow");
  // `en` is honoured only while the active scene is named "GamePlay"; see
  // `_smooth_cam_follow::gated`.
  chase.add_component<_smooth_cam_follow>().en = false;
}

void build_hud(engine::Engine& engine, engine::SceneObject& canvas, GameManager& manager) {
  // One stretched parent for everything shown while driving. VehicleBody hides it with a single
  // call when the level ends, and corner anchors below refer to the whole canvas.
  auto& hud = engine.create_object("_HUD", &canvas);
  hud.add_component<engine::UiRect>().stretch();
  manager._HUD = hud.ref();

  auto& badge = w::image(engine, hud, "LevelBadge", kTop, Vec2(0.0f, 20.0f), Vec2(300.0f, 64.0f),
                         engine::Vec4(w::kNavy.x, w::kNavy.y, w::kNavy.z, 0.85f), 32.0f);
  // The badge is decoration, so it must not take touches meant for what lies under it.
  badge.blocks_pointer = false;
  auto& label = w::text(engine, badge.object(), "_current_level_info", "LEVEL", kCentre, Vec2(0.0f),
                        Vec2(300.0f, 64.0f), 36.0f, w::kWhite, true);
  // This field refers to the scene object, unlike `coinText`, which refers to the Text component
  // directly.
  manager._current_level_info = label.object().ref();

  auto& pause = w::icon_button(engine, hud, "Pause", "PAUSE", "icon_pause", Vec2(0.0f, 0.0f), Vec2(28.0f, 24.0f), 96.0f);
  bind_command(pause, manager, "Pause");

  // Offsets point inwards from the anchored corner, hence the negative x on the right side and the
  // positive one for the pause button on the left.
  auto& siren = w::icon_button(engine, hud, "Siren", "SIREN", "icon_siren", Vec2(1.0f, 0.0f), Vec2(-28.0f, 24.0f),
                               96.0f, w::kRed);
  siren.bind(manager, "Siren");
  // Relies on `icon_button` putting its Image on the button object itself and not on a child.
  manager.SirenImage = ref_of(*siren.object().get_component<engine::Image>());

  // Placed to the left of the siren button: its margin of 28, its width of 96 and a gap of 40 give
  // x = -164. Changing the siren's size or margin means changing these terms too.
  auto& control = w::icon_button(engine, hud, "Change_control", "CONTROLS", "icon_gear", Vec2(1.0f, 0.0f),
                                 Vec2(-28.0f - 96.0f - 40.0f, 24.0f), 96.0f);
  control.bind(manager, "Change_control");

  // Parented to the HUD so the driving controls disappear together with it.
  engine::build_drive_controls(engine, hud);
}

void build_pause_panel(engine::Engine& engine, engine::SceneObject& canvas, GameManager& manager) {
  // `modal_panel` returns the inner card, which takes the contents. The panel to show or hide is
  // the card's parent, and that is what the manager receives below.
  auto& card = w::modal_panel(engine, canvas, "_level_pause_panel", "PAUSED", Vec2(620.0f, 330.0f));
  bind_command(w::icon_button(engine, card, "resume", "RESUME", "icon_play", kBottom, Vec2(-kRowStep, kRowY),
                              w::kButtonDiameter, w::kGreen),
               manager, "resume");
  bind_command(w::icon_button(engine, card, "restart", "RESTART", "icon_restart", kBottom, Vec2(0.0f, kRowY)), manager,
               "restart");
  bind_command(w::icon_button(engine, card, "home", "HOME", "icon_home", kBottom, Vec2(kRowStep, kRowY)), manager,
               "home");
  manager._level_pause_panel = card.parent()->ref();
}

void build_won_panel(engine::Engine& engine, engine::SceneObject& canvas, GameManager& manager) {
  auto& card = w::modal_panel(engine, canvas, "_level_complete_panel", "LEVEL COMPLETE", Vec2(780.0f, 520.0f));
  auto& panel = *card.parent();

  // Children are placed from the row's left edge: the coin covers 40 to 100 and the number starts
  // at 120. The row spans 130 to 202 down the card, which leaves 16 before the total row at 218.
  auto& reward = w::rect(engine, card, "RewardRow", kTop, Vec2(0.0f, 130.0f), Vec2(420.0f, 72.0f));
  w::image(engine, reward, "RewardCoin", Vec2(0.0f, 0.5f), Vec2(40.0f, 0.0f), Vec2(60.0f), w::kYellow, 0.0f, "coin")
      .blocks_pointer = false;
  auto& coins = w::text(engine, reward, "coinText", "0", Vec2(0.0f, 0.5f), Vec2(120.0f, 0.0f), Vec2(280.0f, 72.0f),
                        60.0f, w::kYellow, true);
  // Left alignment keeps the first digit beside the coin while the number grows to the right.
  coins.align = engine::TextAlign::Left;
  manager.coinText = ref_of(coins);

  auto& total = w::rect(engine, card, "TotalRow", kTop, Vec2(0.0f, 218.0f), Vec2(420.0f, 48.0f));
  w::text(engine, total, "TotalLabel", "TOTAL", Vec2(0.0f, 0.5f), Vec2(40.0f, 0.0f), Vec2(120.0f, 48.0f), w::kBodySize,
          w::kWhite, true)
      .align = engine::TextAlign::Left;
  // Fits between its neighbours: the label ends at 160, the coin covers 170 to 210 and the balance
  // starts at 224.
  w::image(engine, total, "TotalCoin", Vec2(0.0f, 0.5f), Vec2(170.0f, 0.0f), Vec2(40.0f), w::kYellow, 0.0f, "coin")
      .blocks_pointer = false;
  auto& balance = w::text(engine, total, "TotalCointText", "0", Vec2(0.0f, 0.5f), Vec2(224.0f, 0.0f),
                          Vec2(200.0f, 48.0f), w::kBodySize, w::kWhite, true);
  balance.align = engine::TextAlign::Left;
  manager.TotalCointText = ref_of(balance);

  bind_command(w::icon_button(engine, card, "home", "HOME", "icon_home", kBottom, Vec2(-1.5f * kRowStep, kRowY)),
               manager, "home");
  bind_command(w::icon_button(engine, card, "restart", "RESTART", "icon_restart", kBottom, Vec2(-0.5f * kRowStep, kRowY)),
               manager, "restart");
  bind_command(w::icon_button(engine, card, "next", "NEXT", "icon_next", kBottom, Vec2(0.5f * kRowStep, kRowY),
                              w::kButtonDiameter, w::kGreen),
               manager, "next");
  auto& double_up = w::icon_button(engine, card, "adButton", "DOUBLE", "icon_gift", kBottom,
                                   Vec2(1.5f * kRowStep, kRowY));
  w::advert_badge(engine, double_up.object());
  // Calls `RewardedAd` directly with the integer 1 instead of sending a word through `_buttons`.
  double_up.bind(manager, "RewardedAd", 1);
  manager.adButton = double_up.object().ref();

  // Plays once the coins have been counted.
  auto& pop = panel.add_component<engine::Animation>();
  pop.kind = "pop";
  // Disabled at build time so that showing the panel does not start it; it has to be enabled
  // separately.
  pop.set_enabled(false);
  manager._level_complete_panel = panel.ref();
}

void build_lost_panel(engine::Engine& engine, engine::SceneObject& canvas, GameManager& manager) {
  auto& card = w::modal_panel(engine, canvas, "_level_fail_panel", "LEVEL FAILED", Vec2(620.0f, 400.0f));
  w::text(engine, card, "FailHint", "Touch nothing but the bay.", kTop, Vec2(0.0f, 130.0f), Vec2(560.0f, 48.0f),
          w::kLabelSize + 6.0f, w::kWhite);
  bind_command(w::icon_button(engine, card, "home", "HOME", "icon_home", kBottom, Vec2(-kRowStep, kRowY)), manager,
               "home");
  bind_command(w::icon_button(engine, card, "restart", "RESTART", "icon_restart", kBottom, Vec2(0.0f, kRowY),
                              w::kButtonDiameter, w::kGreen),
               manager, "restart");
  auto& skip = w::icon_button(engine, card, "skip", "SKIP", "icon_next", kBottom, Vec2(kRowStep, kRowY));
  w::advert_badge(engine, skip.object());
  bind_command(skip, manager, "skip");
  manager._level_fail_panel = card.parent()->ref();
}

// Can be open together with the won panel, since `VehicleBody::_completed` calls `rateUs` and
// `MissionComplete` one after the other.
void build_rate_panel(engine::Engine& engine, engine::SceneObject& canvas, GameManager& manager) {
  auto& card = w::modal_panel(engine, canvas, "rateUsPanel", "RATE US", Vec2(620.0f, 400.0f));
  w::text(engine, card, "RateText", "Enjoying the game?\nA rating helps a lot.", kTop, Vec2(0.0f, 120.0f),
          Vec2(560.0f, 90.0f), 30.0f, w::kWhite);
  // Two buttons use 0.6 of the step to either side, at -102 and 102, so they stand 204 apart.
  bind_command(w::icon_button(engine, card, "rate", "RATE", "icon_star", kBottom, Vec2(-0.6f * kRowStep, kRowY),
                              w::kButtonDiameter, w::kGreen),
               manager, "rate");
  w::icon_button(engine, card, "rateClose", "LATER", "icon_close", kBottom, Vec2(0.6f * kRowStep, kRowY))
      .bind(manager, "rateClose");
  manager.rateUsPanel = card.parent()->ref();
}

void build_reward_panel(engine::Engine& engine, engine::SceneObject& canvas, GameManager& manager) {
  // Child 0 is the card; child 1 the notice the advertising service shows when no video came.
  auto& card = w::modal_panel(engine, canvas, "RewadPanel", "PLEASE WAIT", Vec2(560.0f, 260.0f));
  w::text(engine, card, "RewardText", "Loading a video", kTop, Vec2(0.0f, 130.0f), Vec2(500.0f, 60.0f), w::kBodySize,
          w::kWhite);
  // Added to the panel and not to the card, which makes it child 1. Anything inserted into the
  // panel before it would shift that index.
  auto& notice = w::text(engine, *card.parent(), "NoVideo", "NO VIDEO RIGHT NOW", kCentre, Vec2(0.0f, 180.0f),
                         Vec2(700.0f, 60.0f), w::kBodySize, w::kRed, true);
  // Hidden on its own, so activating the panel later does not reveal it.
  notice.object().set_active(false);
  manager.RewadPanel = card.parent()->ref();
}

// Has no card and no buttons, only a colour stretched over the canvas and a title, so the
// manager's reference is to the panel itself.
void build_loading_panel(engine::Engine& engine, engine::SceneObject& canvas, GameManager& manager) {
  auto& panel = engine.create_object("_loading_panel", &canvas);
  panel.add_component<engine::UiRect>().stretch();
  panel.add_component<engine::Image>().color = w::kNavy;
  w::text(engine, panel, "LoadingTitle", "LOADING", kCentre, Vec2(0.0f), Vec2(800.0f, 100.0f), w::kTitleSize,
          w::kWhite, true);
  manager._loading_panel = panel.ref();
}

}  // namespace

void build_gameplay_scene(engine::Engine& engine) { build_gameplay_scene(engine, std::string()); }

void build_gameplay_scene(engine::Engine& engine, const std::string& store_page) {
  auto& manager_object = engine.create_object("GameManager");
  // Must be on the manager's own object, because VehicleBody plays the win and fail clips through
  // the source it finds there.
  manager_object.add_component<engine::AudioSource>();
  auto& manager = manager_object.add_component<GameManager>();
  manager.store_page = store_page;
  manager.failClip = engine.clips().get("fail");
  manager.CompleteClip = engine.clips().get("win");
  manager.sirenClip = engine.clips().get("siren");
  manager.cashClip = engine.clips().get("cash");
  // VehicleBody takes this material in `on_start` and blinks a hit obstacle with it. Unlit shading
  // keeps the red equally strong in shadow.
  auto alert = std::make_shared<engine::Material>();
  alert->name = "alert";
  alert->color = w::kRed;
  alert->shading = engine::Shading::Unlit;
  manager.alert_material = alert;

  build_world(engine, manager);

  auto& canvas = engine.create_object("Canvas");
  canvas.add_component<engine::Canvas>();
  build_hud(engine, canvas, manager);
  // A child of the canvas and not of the HUD, so it remains visible after the HUD is hidden at the
  // end of a level.
  auto& level_text = w::text(engine, canvas, "GameOver_Text", "", Vec2(0.5f, 0.3f), Vec2(0.0f), Vec2(1100.0f, 140.0f),
                             96.0f, w::kWhite, true);
  level_text.object().set_active(false);
  manager.GameOver_Text = ref_of(level_text);

  // Later children draw on top: the rating prompt over the won panel, loading over everything.
  build_won_panel(engine, canvas, manager);
  build_lost_panel(engine, canvas, manager);
  build_pause_panel(engine, canvas, manager);
  build_rate_panel(engine, canvas, manager);
  build_reward_panel(engine, canvas, manager);
  build_loading_panel(engine, canvas, manager);
  // Runs last because each reference is dereferenced here, so every builder must have set its
  // field. A new panel that should start hidden has to join this list.
  for (auto* panel : {manager._level_complete_panel.get(), manager._level_fail_panel.get(),
                      manager._level_pause_panel.get(), manager.rateUsPanel.get(), manager.RewadPanel.get(),
                      manager._loading_panel.get()})
    panel->set_active(false);
}

}  // namespace game
