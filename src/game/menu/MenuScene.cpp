/*
 * Builds the menu scene in code and wires it together. build_menu_scene creates the controller
 * object with MainMenu on it, then the garage, then one canvas that each builder adds its part to.
 * A builder creates its objects, binds the buttons to methods by name and stores references in
 * MainMenu's fields, through which the menu reaches them later. Panels other than the main one are
 * switched off as soon as their builder here has stored them. The order of the builder calls
 * matters, because it settles what covers what on the canvas.
 */
#include "game/menu/MenuScene.h"

#include <string>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiClip.h"
#include "engine/ui/UiRect.h"
#include "game/customs/CustomsScene.h"
#include "game/menu/ButtonIndexManager.h"
#include "game/menu/ButtonManager.h"
#include "game/menu/GarageScene.h"
#include "game/menu/MainMenu.h"
#include "game/menu/MenuFocus.h"
#include "game/menu/ScrollController.h"
#include "game/play/PlayWidgets.h"
#include "game/state/SaveData.h"
#include "services/Culture.h"

namespace game {
namespace {

using engine::Vec2;
using engine::Vec4;
namespace w = widgets;

// Anchor points as shares of the parent, with y running from 0 at the top to 1 at the bottom.
// Offsets grow downwards too, so widgets anchored to kBottom take a negative y to move up into
// view.
constexpr Vec2 kTop{0.5f, 0.0f};
constexpr Vec2 kBottom{0.5f, 1.0f};
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec4 kCard{w::kNavy.x, w::kNavy.y, w::kNavy.z, 0.92f};
// Round buttons in a card's bottom row: their bottom edge this far above the card's, leaving room for the labels.
constexpr float kRowY = -64.0f;
// The level pages' window, and the spacing of the tiles on a page.
constexpr Vec2 kPageSize{1040.0f, 400.0f};
constexpr Vec2 kTileSize{128.0f, 128.0f};
// Tile centres lie this far apart. Six columns put the outer centres at 425 either side of the
// middle, and half a tile more makes 489, inside the window's half width of 520; two rows reach 90
// + 64 = 154 of 200.
constexpr Vec2 kTileStep{170.0f, 180.0f};

// A full-screen panel that lets touches through where it has no widgets.
engine::SceneObject& panel(engine::Engine& e, engine::SceneObject& canvas, const std::string& name) {
  auto& p = e.create_object(name, &canvas);
  p.add_component<engine::UiRect>().stretch();
  return p;
}



// The panel name travels as the argument of NextPanel, so it has to be spelled like the name the
// panel's builder uses, as with "level_panel_parent".
void open_button(engine::Button& b, MainMenu& menu, const char* panel) { b.bind(menu, "NextPanel", std::string(panel)); }

// Unlike the other panels built in this file, this one is left switched on, so it is what shows
// when the scene has been built.
void build_main_panel(engine::Engine& e, engine::SceneObject& canvas, MainMenu& menu) {
  auto& main = panel(e, canvas, "MenuPanel");
  w::text(e, main, "Title", "MARVANE", Vec2(0.0f, 0.0f), Vec2(40.0f, 26.0f), Vec2(520.0f, 100.0f), 88.0f, w::kNavy,
          true)
      .align = engine::TextAlign::Left;
  w::text(e, main, "Subtitle", "POLICE PARKING", Vec2(0.0f, 0.0f), Vec2(44.0f, 118.0f), Vec2(520.0f, 44.0f),
          w::kBodySize, w::kRed, true)
      .align = engine::TextAlign::Left;

  // A dark strip under the round buttons keeps their labels readable over the bright studio.
  w::image(e, main, "MenuBar", kBottom, Vec2(0.0f), Vec2(4000.0f, 150.0f), kCard, 0.0f).blocks_pointer = false;
  auto& play = w::pill_button(e, main, "NextPanel level_panel_parent", "PLAY", kBottom, Vec2(0.0f, -180.0f),
                           Vec2(380.0f, 116.0f), w::kGreen, 56.0f);
  open_button(play, menu, "level_panel_parent");
  auto& pulse = play.object().add_component<engine::Animation>();
  pulse.kind = "pulse";

  struct Round {
    const char* name;
    const char* label;
    const char* picture;
    const char* panel;  // null: not a panel button
  };
  const Round row[] = {
      {"NextPanel garage_panel", "GARAGE", "icon_gear", "garage_panel"},
      {"NextPanel Freecoins_panel", "FREE COINS", "icon_gift", "Freecoins_panel"},
      {"NextPanel daily_panel", "DAILY", "icon_star", "daily_panel"},
      {"music", "SOUND", "icon_sound_on", nullptr},
      {"NextPanel QuitPanel", "QUIT", "icon_close", "QuitPanel"},
  };
  const float step = 160.0f;
  // The five buttons are centred on i = 2, giving x offsets of -320, -160, 0, 160 and 320. Another
  // row in the table needs both the loop bound and this middle index changed.
  for (int i = 0; i < 5; ++i) {
    const Round& r = row[i];
    auto& b = w::icon_button(e, main, r.name, r.label, r.picture, kBottom, Vec2(static_cast<float>(i - 2) * step, -44.0f), 88.0f);
    if (r.panel) {
      open_button(b, menu, r.panel);
    } else {
      // The sound switch calls music with no argument and opens no panel, which is why its table
      // entry has a null one.
      b.bind(menu, "music");
      // The switch's two faces: the sound-on icon the button was built with, and the sound-off one.
      engine::SceneObject* on = b.object().find_child(std::string(r.name) + "Icon");
      // The lookup by the built name "musicIcon" has to come before this renaming, and depends on
      // icon_button naming its icon after the button with "Icon" added.
      on->set_name("soundOn");
      menu.soundOn = on->ref();
      auto& off = w::image(e, b.object(), "SoundOff", kCentre, Vec2(0.0f), Vec2(96.0f * 0.6f), w::kNavy, 0.0f,
                           "icon_sound_off");
      // The second face lies on top of the button, so it must let the pointer through or it would
      // take the taps meant for the switch.
      off.blocks_pointer = false;
      menu.SoundOff = off.object().ref();
    }
  }
  menu.MenuPanel = main.ref();
}

// Builds one level tile and registers it with its page frame. The name comes from j + 1, so every
// frame starts with the same twelve names, and the number text starts empty.
engine::SceneObject& level_button(engine::Engine& e, engine::SceneObject& frame, int j, ButtonIndexManager& pages,
                                  MainMenu& menu) {
  auto& face = w::image(e, frame, ButtonManager::object_name(j + 1), kCentre, Vec2(0.0f), kTileSize, w::kYellow, 24.0f);
  auto& o = face.object();
  auto& number = w::text(e, o, "Number", "", kCentre, Vec2(0.0f, -6.0f), kTileSize, 52.0f, w::kNavy, true);
  auto& lock = w::image(e, o, "LOCK_OBJ", Vec2(1.0f, 1.0f), Vec2(-10.0f, -10.0f), Vec2(44.0f), w::kNavy, 0.0f, "padlock");
  lock.blocks_pointer = false;
  auto& manager = o.add_component<ButtonManager>();
  manager._stageNumber = number.ref<engine::Text>();
  manager.LOCK_OBJ = lock.object().ref();
  // The tile calls startGame on its own ButtonManager, not on MainMenu, so the tile itself knows
  // which level is meant.
  o.add_component<engine::Button>().bind(manager, "startGame");
  (void)menu;
  // _buttons and _buttonPositions are filled in step: entry j of one belongs to entry j of the
  // other.
  pages._buttons.push_back(manager.ref<ButtonManager>());
  const int column = j % kPageColumns;
  const int row = j / kPageColumns;
  // Slots run left to right, then down, measured from the frame's centre. For j = 8, column 2 and
  // row 1 give (2 - 2.5) * 170 = -85 and (1 - 0.5) * 180 = 90. The tile was created at the centre;
  // here its slot is just recorded.
  pages._buttonPositions.emplace_back((static_cast<float>(column) - (kPageColumns - 1) * 0.5f) * kTileStep.x,
                                      (static_cast<float>(row) - (kPageRows - 1) * 0.5f) * kTileStep.y);
  return o;
}

// Nests card, clipping window, draggable content, page frames and tiles, in that order, so that
// moving the content moves every page while the card and its title stay put.
void build_level_panel(engine::Engine& e, engine::SceneObject& canvas, MainMenu& menu) {
  auto& levels = panel(e, canvas, "level_panel_parent");
  auto& card = w::image(e, levels, "LevelCard", kCentre, Vec2(0.0f, 30.0f), Vec2(1120.0f, 600.0f), kCard, 28.0f);
  w::text(e, card.object(), "LevelTitle", "SELECT LEVEL", kTop, Vec2(0.0f, 20.0f), Vec2(700.0f, 70.0f), w::kTitleSize,
          w::kWhite, true);
  auto& done = w::text(e, card.object(), "completionText", "", Vec2(1.0f, 0.0f), Vec2(-36.0f, 24.0f),
                       Vec2(220.0f, 70.0f), w::kBodySize, w::kYellow, true);
  done.align = engine::TextAlign::Right;
  menu.completionText = done.ref<engine::Text>();
  w::text(e, card.object(), "SwipeHint", "SWIPE FOR MORE LEVELS", kBottom, Vec2(0.0f, -18.0f), Vec2(600.0f, 34.0f),
          w::kLabelSize, Vec4(1.0f, 1.0f, 1.0f, 0.7f));

  // The window clips the content; the content takes the drags (a transparent image makes it touchable).
  auto& view = w::rect(e, card.object(), "_viewPort", kCentre, Vec2(0.0f, 20.0f), kPageSize);
  view.add_component<engine::UiClip>();
  auto& content = w::image(e, view, "Content", Vec2(0.0f), Vec2(0.0f), kPageSize, Vec4(0.0f), 0.0f);
  auto& scroll = content.object().add_component<ScrollController>();
  scroll._isReverse = true;  // later pages come in from the right
  scroll._extraArea = kPageSize.x * 0.5f;
  scroll._viewPort = view.get_component<engine::UiRect>()->ref<engine::UiRect>();
  // Makes 3 frames of 12 tiles, 36 in all, whatever the number of levels. All frames start at the
  // same place, and _indexManager lists them in the order they were created.
  for (int f = 0; f < kPageFrames; ++f) {
    auto& frame = w::rect(e, content.object(), "Page " + std::to_string(f + 1), Vec2(0.0f), Vec2(0.0f), kPageSize);
    auto& pages = frame.add_component<ButtonIndexManager>();
    for (int j = 0; j < kPageColumns * kPageRows; ++j) level_button(e, frame, j, pages, menu);
    scroll._indexManager.push_back(pages.ref<ButtonIndexManager>());
  }
  menu.level_panel_parent = levels.ref();
  levels.set_active(false);
}

// The amount appears twice as fixed text, in the sentence and on the button. Both have to be
// changed together, and to agree with what RewardedAd pays out.
void build_free_coins_panel(engine::Engine& e, engine::SceneObject& canvas, MainMenu& menu) {
  auto& coins = panel(e, canvas, "Freecoins_panel");
  auto& card = w::image(e, coins, "FreeCoinsCard", kCentre, Vec2(0.0f, 20.0f), Vec2(640.0f, 420.0f), kCard, 28.0f);
  w::text(e, card.object(), "FreeCoinsTitle", "FREE COINS", kTop, Vec2(0.0f, 24.0f), Vec2(560.0f, 80.0f),
          w::kTitleSize, w::kWhite, true);
  w::text(e, card.object(), "FreeCoinsText", "Watch a short video\nfor 250 coins.", kTop, Vec2(0.0f, 120.0f),
          Vec2(560.0f, 100.0f), w::kBodySize, w::kWhite);
  auto& video = w::icon_button(e, card.object(), "RewardedAd", "+250", "icon_play", kBottom, Vec2(0.0f, kRowY),
                               w::kButtonDiameter, w::kGreen);
  w::advert_badge(e, video.object());
  video.bind(menu, "RewardedAd");
  menu.Freecoins_panel = coins.ref();
  coins.set_active(false);
}

void build_modification_panel(engine::Engine& e, engine::SceneObject& canvas, MainMenu& menu,
                              const MenuSettings& settings) {
  auto& shop = panel(e, canvas, "modification_panel");
  // The shop's contents are built elsewhere; this function supplies the empty panel, then stores
  // it and switches it off like the others.
  build_customs_shop(e, canvas, shop, menu, settings.customs);
  menu.modification_panel = shop.ref();
  shop.set_active(false);
}

void build_daily_panel(engine::Engine& e, engine::SceneObject& canvas, MainMenu& menu) {
  auto& daily = panel(e, canvas, "daily_panel");
  auto& card = w::image(e, daily, "DailyCard", kCentre, Vec2(0.0f, 30.0f), Vec2(1120.0f, 520.0f), kCard, 28.0f);
  w::text(e, card.object(), "DailyTitle", "DAILY REWARDS", kTop, Vec2(0.0f, 24.0f), Vec2(800.0f, 80.0f),
          w::kTitleSize, w::kWhite, true);
  for (int d = 0; d < 8; ++d) {
    // Four columns centred on 1.5 and two rows: d = 5 gives x = (1 - 1.5) * 250 = -125 and y =
    // 140. Steps of 250 and 180 leave 30 units between tiles of 220 by 150.
    const float x = (static_cast<float>(d % 4) - 1.5f) * 250.0f;
    const float y = d < 4 ? -40.0f : 140.0f;
    auto& day = w::image(e, card.object(), "Day " + std::to_string(d + 1), kCentre, Vec2(x, y), Vec2(220.0f, 150.0f),
                         Vec4(1.0f, 1.0f, 1.0f, 0.12f), 20.0f);
    w::text(e, day.object(), "DayLabel", "DAY " + std::to_string(d + 1), kTop, Vec2(0.0f, 12.0f), Vec2(200.0f, 40.0f),
            w::kLabelSize + 4.0f, w::kWhite, true);
    w::image(e, day.object(), "DayCoin", kCentre, Vec2(0.0f, 20.0f), Vec2(56.0f), w::kYellow, 0.0f, "coin")
        .blocks_pointer = false;
  }
  menu.daily_panel = daily.ref();
  daily.set_active(false);
}

void build_quit_panel(engine::Engine& e, engine::SceneObject& canvas, MainMenu& menu) {
  auto& card = w::modal_panel(e, canvas, "QuitPanel", "QUIT?", Vec2(620.0f, 360.0f));
  w::text(e, card, "QuitText", "Leave the game?\nYour progress is saved.", kTop, Vec2(0.0f, 112.0f), Vec2(560.0f, 90.0f),
          30.0f, w::kWhite);
  w::icon_button(e, card, "Quit", "QUIT", "icon_close", kBottom, Vec2(0.0f, kRowY), w::kButtonDiameter, w::kRed)
      .bind(menu, "Quit");
  // modal_panel returns the card, while the panel to show and hide is its parent. Storing or
  // switching off the card alone would leave the rest of the panel on screen.
  menu.QuitPanel = card.parent()->ref();
  card.parent()->set_active(false);
}

void build_lock_panel(engine::Engine& e, engine::SceneObject& canvas, MainMenu& menu) {
  auto& card = w::modal_panel(e, canvas, "lock_Panel", "NOT ENOUGH COINS", Vec2(720.0f, 380.0f));
  w::text(e, card, "LockText", "Win levels or watch a video\nin FREE COINS to earn more.", kTop, Vec2(0.0f, 116.0f),
          Vec2(640.0f, 90.0f), 30.0f, w::kWhite);
  w::icon_button(e, card, "CloseLockPanel", "OK", "icon_check", kBottom, Vec2(0.0f, kRowY), w::kButtonDiameter,
                 w::kGreen)
      .bind(menu, "CloseLockPanel");
  menu.lock_Panel = card.parent()->ref();
  card.parent()->set_active(false);
}

// Has no button of its own, so the player can't dismiss it from here; showing and hiding it go
// through the RewadPanel reference.
void build_reward_panel(engine::Engine& e, engine::SceneObject& canvas, MainMenu& menu) {
  auto& card = w::modal_panel(e, canvas, "RewadPanel", "PLEASE WAIT", Vec2(560.0f, 260.0f));
  w::text(e, card, "RewardText", "Loading a video", kTop, Vec2(0.0f, 130.0f), Vec2(500.0f, 60.0f), w::kBodySize,
          w::kWhite);
  menu.RewadPanel = card.parent()->ref();
  card.parent()->set_active(false);
}

void build_loading_panel(engine::Engine& e, engine::SceneObject& canvas, MainMenu& menu) {
  auto& loading = e.create_object("loading_panel", &canvas);
  loading.add_component<engine::UiRect>().stretch();
  // A full-screen image, unlike the bare rectangle panel() makes, so it covers the menu and keeps
  // touches from what lies beneath.
  loading.add_component<engine::Image>().color = w::kNavy;
  auto& label = w::text(e, loading, "LoadingTitle", "LOADING", kCentre, Vec2(0.0f), Vec2(800.0f, 100.0f), w::kTitleSize,
                        w::kWhite, true);
  label.object().add_component<engine::Animation>().kind = "pulse";
  menu.loading_panel = loading.ref();
  loading.set_active(false);
}

void build_coin_counter(engine::Engine& e, engine::SceneObject& canvas, MainMenu& menu) {
  auto& coins = w::image(e, canvas, "CoinCounter", Vec2(1.0f, 0.0f), Vec2(-24.0f, 24.0f), Vec2(250.0f, 64.0f), w::kNavy,
                         32.0f);
  w::image(e, coins.object(), "CoinIcon", Vec2(0.0f, 0.5f), Vec2(14.0f, 0.0f), Vec2(44.0f), w::kYellow, 0.0f, "coin")
      .blocks_pointer = false;
  // The balance is read once, while the scene is built. Later changes have to be written through
  // menu.CoinsText.
  auto& text = w::text(e, coins.object(), "CoinsText",
                       services::Culture::current().n0(static_cast<long long>(SaveData::Coins())), Vec2(1.0f, 0.5f),
                       Vec2(-18.0f, 0.0f), Vec2(180.0f, 60.0f), 36.0f, w::kYellow, true);
  // Right alignment keeps the last digit in place, so longer amounts grow towards the coin icon.
  text.align = engine::TextAlign::Right;
  menu.CoinsText = text.ref<engine::Text>();
}

void build_focus_ring(engine::Engine& e, engine::SceneObject& canvas, MenuFocus& focus) {
  auto& ring = e.create_object("FocusRing", &canvas);
  ring.add_component<engine::UiRect>();
  // Four bars make the outline: top, bottom, left, right.
  const struct {
    // Anchors stretch each bar along one side, and size adds thickness across it: the top bar
    // spans x 0 to 1 and is 5 high. The bars therefore follow whatever size MenuFocus gives the
    // ring.
    Vec2 min, max, size;
  } bars[] = {{{0, 0}, {1, 0}, {0, 5}}, {{0, 1}, {1, 1}, {0, 5}}, {{0, 0}, {0, 1}, {5, 0}}, {{1, 0}, {1, 1}, {5, 0}}};
  for (const auto& b : bars) {
    auto& bar = e.create_object("FocusEdge", &ring);
    auto& r = bar.add_component<engine::UiRect>();
    r.anchor_min = b.min;
    r.anchor_max = b.max;
    // The middle of the anchors as pivot keeps each bar within the ring: (0.5, 0) makes the top
    // bar grow downwards, (0.5, 1) the bottom one upwards.
    r.pivot = (b.min + b.max) * 0.5f;
    r.size = b.size;
    auto& img = bar.add_component<engine::Image>();
    img.color = w::kYellow;
    // The ring is drawn over the other widgets, so its bars must not catch taps meant for a
    // neighbouring button.
    img.blocks_pointer = false;
  }
  focus.ring = ring.ref();
  // Starts hidden; MenuFocus::place_ring switches it on while a button has the focus.
  ring.set_active(false);
}

}  // namespace

// The settings reach MainMenu first, and the menu exists before any builder runs, since they all
// take it to bind buttons and fill its fields.
void build_menu_scene(engine::Engine& e, const MenuSettings& settings) {
  auto& controller = e.create_object("MainMenu");
  auto& audio = controller.add_component<engine::AudioSource>();
  audio.volume = 0.8f;
  auto& menu = controller.add_component<MainMenu>();
  menu.TotalLevels = settings.total_levels;
  menu.VehicleCurrency = settings.car_prices;
  menu._click_Clip = e.clips().get("click");

  build_garage_world(e, menu, settings);

  auto& canvas = e.create_object("Canvas");
  canvas.add_component<engine::Canvas>();
  // Later children draw on top and take touches first.
  build_main_panel(e, canvas, menu);
  build_level_panel(e, canvas, menu);
  build_garage_panel(e, canvas, menu, settings);
  build_free_coins_panel(e, canvas, menu);
  build_modification_panel(e, canvas, menu, settings);
  build_daily_panel(e, canvas, menu);
  // Comes after the garage, shop and other card panels so the balance stays visible over them, and
  // before the modal panels, which may cover it.
  build_coin_counter(e, canvas, menu);
  build_quit_panel(e, canvas, menu);
  // Over the quit panel, where it is the way back to the menu.
  auto& back = w::icon_button(e, canvas, "Back", "BACK", "icon_back", Vec2(0.0f, 0.0f), Vec2(28.0f, 24.0f), 96.0f);
  // The same MainMenu::Back that the controller's east button calls in MenuFocus.
  back.bind(menu, "Back");
  // Its label sits on the bright studio, not on a card.
  back.object().find_child("BackLabel")->get_component<engine::Text>()->color = w::kNavy;
  menu.back_button = back.object().ref();
  back.object().set_active(false);
  // These three come after the back button and so cover it. The lock panel brings its own OK
  // button for closing.
  build_lock_panel(e, canvas, menu);
  build_reward_panel(e, canvas, menu);
  build_loading_panel(e, canvas, menu);
  // Sits on the controller object, not on a panel, so switching panels off doesn't stop it. Its
  // ring is created last and is drawn over everything built before it.
  auto& focus = controller.add_component<MenuFocus>();
  build_focus_ring(e, canvas, focus);
}

}  // namespace game
