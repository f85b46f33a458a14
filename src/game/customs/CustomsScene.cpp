/*
 * Builds the shop's widgets and camera anchors and wires them to a Customs component added to the
 * menu's object. The component comes first, because buttons bind to it and its fields receive
 * references to the widgets as they are made. Tabs switch panel and camera together, while the buy
 * buttons and variant tiles call the shop's methods by name. Child order matters throughout: price
 * texts are found as first children, and variant tiles stand in variant order. Sub-panels, buy
 * buttons, hints and the confirmation panel start hidden.
 */
#include "game/customs/CustomsScene.h"

#include <string>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/customs/Customs.h"
#include "game/customs/CustomsSettings.h"
#include "game/menu/MainMenu.h"
#include "game/play/PlayWidgets.h"

namespace game {
namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace w = widgets;

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec4 kCard{w::kNavy.x, w::kNavy.y, w::kNavy.z, 0.92f};
constexpr Vec4 kTrack{1.0f, 1.0f, 1.0f, 0.15f};
// The sub-panels' card on the right, leaving the car in view on the left.
constexpr Vec2 kCardSize{470.0f, 500.0f};
// At 96 wide and a step of 104, neighbouring tiles leave a gap of 8.
constexpr Vec2 kTileSize{96.0f, 112.0f};

// A close-up anchor for the camera: at `at` in the garage cars' frame, looking at `look`.
engine::SceneObject& anchor(engine::Engine& e, engine::SceneObject& parent, const char* name, Vec3 at, Vec3 look) {
  auto& o = e.create_object(name, &parent);
  o.transform().set_local_position(at);
  // The look point is given in the parent's frame, but look_at is used with world positions, so it
  // is rotated and shifted here. The parent's scale is not applied.
  const Vec3 world_look = parent.transform().position() + parent.transform().rotation() * look;
  // This first aim is needed so that right() below is square to the view. The second aim then
  // moves the target sideways by 0.3 of the distance: from 5 m away it lies 1.5 m to the right, a
  // turn of about 17 degrees.
  o.transform().look_at(world_look);
  // Framed left of centre: the sub-panel's card covers the right of the screen.
  o.transform().look_at(world_look + o.transform().right() * (glm::length(world_look - o.transform().position()) * 0.3f));
  return o;
}

// A buy button named `name`: its first child's first child is the price text.
engine::SceneObject& buy_button(engine::Engine& e, engine::SceneObject& parent, const std::string& name, Customs& shop,
                                const char* method, Vec2 anchor_at, Vec2 position) {
  const Vec2 size(300.0f, 72.0f);
  auto& face = w::image(e, parent, name, anchor_at, position, size, w::kGreen, size.y * 0.5f);
  // Has to stay the face's first child, and the price the row's first child. Create the coin, the
  // label or anything new after them, or the price lookup lands on the wrong object.
  auto& row = w::rect(e, face.object(), "PriceRow", kCentre, Vec2(0.0f), size);
  auto& price = w::text(e, row, "Price", "", Vec2(1.0f, 0.5f), Vec2(-28.0f, 0.0f), Vec2(130.0f, 56.0f), w::kBodySize,
                        w::kNavy, true);
  price.align = engine::TextAlign::Right;
  // The coin lies over the button, so it must not take the press meant for it.
  w::image(e, row, "Coin", Vec2(0.0f, 0.5f), Vec2(124.0f, 0.0f), Vec2(36.0f), w::kYellow, 0.0f, "coin").blocks_pointer =
      false;
  w::text(e, row, "BuyLabel", "BUY", Vec2(0.0f, 0.5f), Vec2(30.0f, 0.0f), Vec2(90.0f, 56.0f), w::kBodySize, w::kNavy,
          true)
      .align = engine::TextAlign::Left;
  // The method is bound by its name, so renaming it in Customs means changing the string passed by
  // the caller too.
  face.object().add_component<engine::Button>().bind(shop, method);
  face.object().set_active(false);
  return face.object();
}

// A labelled slider with its hint; returns the slider.
engine::Slider& slider(engine::Engine& e, engine::SceneObject& card, const char* name, const char* label,
                       const SliderRange& range, float y, engine::SceneObject*& hint) {
  w::text(e, card, std::string(name) + "Label", label, Vec2(0.0f, 0.0f), Vec2(32.0f, y), Vec2(300.0f, 34.0f),
          w::kLabelSize + 2.0f, w::kWhite, true)
      .align = engine::TextAlign::Left;
  // The track sits 58 below its label. For the front wheels that is 90 + 58 = 148, and with a
  // height of 48 it ends at 196, just above the buy button at 200.
  auto& o = w::rect(e, card, name, Vec2(0.5f, 0.0f), Vec2(0.0f, y + 58.0f), Vec2(400.0f, 48.0f));
  auto& s = o.add_component<engine::Slider>();
  // Only the range is set here. The starting value and the listener for changes are left to the
  // shop.
  s.min_value = range.min;
  s.max_value = range.max;
  auto& tip = w::text(e, card, std::string(name) + "Hint", "SLIDE TO TRY", Vec2(1.0f, 0.0f), Vec2(-32.0f, y),
                      Vec2(220.0f, 34.0f), w::kLabelSize, w::kYellow, true);
  tip.align = engine::TextAlign::Right;
  // Handed back through the reference parameter, since the return value is already the slider.
  hint = &tip.object();
  hint->set_active(false);
  return s;
}

// A sub-panel: the card on the right with its title; hidden until its tab opens it.
engine::SceneObject& sub_panel(engine::Engine& e, engine::SceneObject& shop, const char* name, const char* title) {
  auto& card = w::image(e, shop, name, Vec2(1.0f, 0.5f), Vec2(-36.0f, -40.0f), kCardSize, kCard, 28.0f);
  w::text(e, card.object(), std::string(name) + "Title", title, Vec2(0.5f, 0.0f), Vec2(0.0f, 20.0f),
          Vec2(420.0f, 60.0f), w::kTitleSize * 0.7f, w::kWhite, true);
  card.object().set_active(false);
  return card.object();
}

// The variant tiles of one list under `card`, named "<method> <i>": each tile's first
// child holds the price tag (its first child the price text) and the owned mark.
engine::SceneObject& variant_tiles(engine::Engine& e, engine::SceneObject& card, const char* name, const char* method,
                                   int count, Customs& shop) {
  auto& row = w::rect(e, card, name, Vec2(0.5f, 0.0f), Vec2(0.0f, 110.0f), Vec2(430.0f, kTileSize.y));
  const float step = 104.0f;
  for (int i = 0; i < count; ++i) {
    // Centres the row whatever the count: 4 tiles land at -156, -52, 52 and 156, spanning 408 of
    // the row's 430. A single tile lands at 0.
    const float x = (static_cast<float>(i) - (static_cast<float>(count) - 1.0f) * 0.5f) * step;
    auto& tile = w::image(e, row, std::string(method) + " " + std::to_string(i), kCentre, Vec2(x, 0.0f), kTileSize,
                          Vec4(1.0f, 1.0f, 1.0f, 0.14f), 18.0f);
    // The index bound here is what SetSpoiler or SetRim receives as `value`, so it must be the
    // variant's own index, counted from 0.
    tile.object().add_component<engine::Button>().bind(shop, method, i);
    auto& face = w::rect(e, tile.object(), "Tile", kCentre, Vec2(0.0f), kTileSize);
    // Created before the owned mark and the number so that it stays the face's first child.
    auto& tag = w::rect(e, face, "PriceTag", Vec2(0.5f, 1.0f), Vec2(0.0f, -8.0f), Vec2(90.0f, 30.0f));
    w::text(e, tag, "Price", "", kCentre, Vec2(0.0f), Vec2(90.0f, 30.0f), w::kLabelSize, w::kYellow, true);
    auto& mark = w::image(e, face, "Owned", Vec2(0.5f, 1.0f), Vec2(0.0f, -6.0f), Vec2(34.0f), w::kGreen, 0.0f,
                          "icon_check");
    mark.blocks_pointer = false;
    // Players see the variants counted from 1, while the code and the store count from 0.
    w::text(e, face, "Number", std::to_string(i + 1), kCentre, Vec2(0.0f, -14.0f), Vec2(80.0f, 60.0f), 44.0f,
            w::kWhite, true);
  }
  return row;
}

void build_confirmation(engine::Engine& e, engine::SceneObject& canvas, Customs& shop) {
  // By hand rather than a modal panel: the price must be the card's first child.
  auto& backdrop = e.create_object("ConfirmBuypanel", &canvas);
  // Stretched over the canvas, so the backdrop covers the whole screen area and not just the card.
  backdrop.add_component<engine::UiRect>().stretch();
  backdrop.add_component<engine::Image>().color = w::kBackdrop;
  auto& card = w::image(e, backdrop, "Card", kCentre, Vec2(0.0f), Vec2(620.0f, 420.0f), w::kNavy, 28.0f);
  auto& price = w::text(e, card.object(), "ConfirmPrice", "", kCentre, Vec2(135.0f, -40.0f), Vec2(300.0f, 70.0f),
                        56.0f, w::kYellow, true);
  price.align = engine::TextAlign::Left;
  w::image(e, card.object(), "ConfirmCoin", kCentre, Vec2(-50.0f, -40.0f), Vec2(54.0f), w::kYellow, 0.0f, "coin")
      .blocks_pointer = false;
  w::text(e, card.object(), "ConfirmTitle", "BUY THIS?", Vec2(0.5f, 0.0f), Vec2(0.0f, 26.0f), Vec2(560.0f, 80.0f),
          w::kTitleSize, w::kWhite, true);
  // No action is bound to this button here; the shop gets a reference to it below and decides what
  // confirming means.
  auto& confirm = w::icon_button(e, card.object(), "ConfirmBuyButton", "BUY", "icon_check", Vec2(0.5f, 1.0f),
                                 Vec2(90.0f, -64.0f), w::kButtonDiameter, w::kGreen);
  auto& cancel = w::icon_button(e, card.object(), "CancelBuy", "CANCEL", "icon_close", Vec2(0.5f, 1.0f),
                                Vec2(-90.0f, -64.0f), w::kButtonDiameter, w::kRed);
  // Captures a reference instead of a pointer and checks it on each press, so a press after the
  // panel is gone does nothing. Closing is all it does; no coins or keys are touched.
  cancel.add_listener([panel = backdrop.ref()] {
    if (engine::SceneObject* p = panel.get()) p->set_active(false);
  });
  shop.ConfirmBuypanel = backdrop.ref();
  shop.ConfirmBuyButton = confirm.ref<engine::Button>();
  backdrop.set_active(false);
}

}  // namespace

void build_customs_shop(engine::Engine& e, engine::SceneObject& canvas, engine::SceneObject& modification_panel,
                        MainMenu& menu, const CustomsSettings& settings) {
  auto& shop = menu.object().add_component<Customs>();
  // The price lists are copied into the component, so changing the settings afterwards has no
  // effect on a shop already built. Camber, height and sensor prices go by car index, spoiler and
  // rim prices by variant index.
  shop.FrontCamberPrice = settings.FrontCamberPrice;
  shop.RearCamberPrice = settings.RearCamberPrice;
  shop.heightPrice = settings.heightPrice;
  shop.sensorPrice = settings.sensorPrice;
  shop.spoilerPrice = settings.spoilerPrice;
  shop.rimPrice = settings.rimPrice;
  shop.purchaseClip = e.clips().get("cash");
  shop.CantPurchaseClip = e.clips().get("fail");

  // Close-ups in the garage cars' frame (forward +z, left -x), for a car of about 4.5 m.
  auto& anchors = e.create_object("CustomsCameras");
  // The anchors take over the cars' pose without becoming their children, so they stay put if the
  // cars' object moves later. Without that object they keep the pose they were created with, and
  // the close-ups are laid out from there.
  if (engine::SceneObject* cars = menu._vehicles.get()) {
    anchors.transform().set_position(cars->transform().position());
    anchors.transform().set_rotation(cars->transform().rotation());
  }
  struct Category {
    const char* panel;
    const char* tab;
    Vec3 camera, look;
  };
  // In the order of `panels` below: the two arrays are matched by index alone, so an entry moved
  // in one must move in the other. Negative camera z means a view from behind, as for the spoiler
  // and the sensor.
  const Category categories[] = {
      {"CamberSubPanel", "CAMBER", {-2.6f, 0.45f, 5.4f}, {-0.2f, 0.3f, 1.35f}},
      {"HeightSubPanel", "HEIGHT", {-5.6f, 0.8f, 0.3f}, {0.0f, 0.45f, 0.0f}},
      {"SpoilerSubPanel", "SPOILER", {-2.4f, 2.0f, -4.6f}, {0.0f, 0.9f, -1.9f}},
      {"RimSubPanel", "RIMS", {-3.6f, 0.6f, 3.0f}, {-0.9f, 0.34f, 1.35f}},
      {"SensorSubPanel", "SENSOR", {-1.8f, 1.2f, -6.2f}, {0.0f, 0.45f, -2.2f}},
  };

  w::text(e, modification_panel, "ModificationTitle", "CUSTOMISE", Vec2(0.5f, 0.0f), Vec2(0.0f, 24.0f),
          Vec2(900.0f, 80.0f), w::kTitleSize, w::kNavy, true);
  auto& tabs = w::image(e, modification_panel, "Tabs", Vec2(0.5f, 1.0f), Vec2(0.0f, -28.0f), Vec2(1010.0f, 104.0f),
                        kCard, 24.0f);
  engine::SceneObject* panels[5] = {};
  panels[0] = &sub_panel(e, modification_panel, "CamberSubPanel", "CAMBER");
  panels[1] = &sub_panel(e, modification_panel, "HeightSubPanel", "RIDE HEIGHT");
  panels[2] = &sub_panel(e, modification_panel, "SpoilerSubPanel", "SPOILER");
  panels[3] = &sub_panel(e, modification_panel, "RimSubPanel", "RIMS");
  panels[4] = &sub_panel(e, modification_panel, "SensorSubPanel", "PARKING SENSOR");
  for (int i = 0; i < 5; ++i) {
    const Category& c = categories[i];
    auto& cam = anchor(e, anchors, (std::string(c.panel) + "Camera").c_str(), c.camera, c.look);
    // Tabs are spread around the middle one: i - 2 runs from -2 to 2, giving x from -392 to 392 in
    // steps of 196. With a width of 180 they span 964 of the bar's 1010.
    auto& tab = w::pill_button(e, tabs.object(), std::string("SetNextPanel ") + c.panel, c.tab, kCentre,
                               Vec2(static_cast<float>(i - 2) * 196.0f, 0.0f), Vec2(180.0f, 72.0f), w::kWhite,
                               w::kLabelSize + 6.0f);
    // The shop, the panel and the anchor are all held as references. Only the shop is checked
    // here; the other two are passed on as they are.
    tab.add_listener([self = shop.ref<Customs>(), panel = panels[i]->ref(), at = cam.ref()] {
      if (Customs* s = self.get()) {
        s->SetNextPanel(panel);
        s->SetCamPos(at);
      }
    });
  }

  // Shared by the slider calls below, each of which overwrites it. Store its reference in the shop
  // before the next call, or two fields end up with the same hint.
  engine::SceneObject* hint = nullptr;
  auto& front = slider(e, *panels[0], "FrontCambers", "FRONT WHEELS", settings.front_camber, 90.0f, hint);
  shop.FrontCambers = front.ref<engine::Slider>();
  shop.FC_Tutorial = hint->ref();
  shop.FrontCamberBuyButton = buy_button(e, *panels[0], "FrontCamberBuyButton", shop, "BuyFrontCamber",
                                         Vec2(0.5f, 0.0f), Vec2(0.0f, 200.0f)).ref();
  auto& rear = slider(e, *panels[0], "RearCambers", "REAR WHEELS", settings.rear_camber, 290.0f, hint);
  shop.RearCambers = rear.ref<engine::Slider>();
  shop.RC_Tutorial = hint->ref();
  // Anchored to the card's bottom edge, unlike the front button: 24 up with a height of 72 puts it
  // at 404 to 476 of the card's 500, below the rear track that ends at 396.
  shop.RearCamberBuyButton = buy_button(e, *panels[0], "RearCamberBuyButton", shop, "BuyRearCamber",
                                        Vec2(0.5f, 1.0f), Vec2(0.0f, -24.0f)).ref();

  auto& height = slider(e, *panels[1], "heightLevel", "LOWER  -  RAISE", settings.ride_height, 120.0f, hint);
  shop.heightLevel = height.ref<engine::Slider>();
  shop.Height_Tutorial = hint->ref();
  shop.HeightBuyButton =
      buy_button(e, *panels[1], "HeightBuyButton", shop, "BuyHeight", Vec2(0.5f, 1.0f), Vec2(0.0f, -40.0f)).ref();

  // The settings decide how many tiles there are. The name "SetSpoiler" serves both as the method
  // each tile calls and as the start of the tile's name.
  shop.SpoilerPanel = variant_tiles(e, *panels[2], "SpoilerPanel", "SetSpoiler", settings.spoiler_variants(), shop).ref();
  shop.spoilerBuyButton =
      buy_button(e, *panels[2], "spoilerBuyButton", shop, "BuySpoiler", Vec2(0.5f, 1.0f), Vec2(0.0f, -40.0f)).ref();
  shop.rimPanel = variant_tiles(e, *panels[3], "rimPanel", "SetRim", settings.rim_variants(), shop).ref();
  shop.rimBuyButton =
      buy_button(e, *panels[3], "rimBuyButton", shop, "BuyRim", Vec2(0.5f, 1.0f), Vec2(0.0f, -40.0f)).ref();

  w::text(e, *panels[4], "SensorText", "Beeps when the car\ncomes close to an obstacle.", Vec2(0.5f, 0.0f),
          Vec2(0.0f, 110.0f), Vec2(420.0f, 90.0f), w::kLabelSize + 4.0f, w::kWhite);
  // Has the same anchor, offset and size as the sensor's buy button below, so one can take the
  // other's place. Both start hidden until SetSensor picks one.
  auto& owned = w::rect(e, *panels[4], "sensorPanel", Vec2(0.5f, 1.0f), Vec2(0.0f, -40.0f), Vec2(300.0f, 72.0f));
  w::image(e, owned, "SensorOwnedMark", Vec2(0.0f, 0.5f), Vec2(40.0f, 0.0f), Vec2(48.0f), w::kGreen, 0.0f, "icon_check")
      .blocks_pointer = false;
  w::text(e, owned, "SensorOwned", "FITTED", Vec2(0.0f, 0.5f), Vec2(104.0f, 0.0f), Vec2(180.0f, 56.0f), w::kBodySize,
          w::kGreen, true)
      .align = engine::TextAlign::Left;
  owned.set_active(false);
  shop.sensorPanel = owned.ref();
  shop.sensorBuyButton =
      buy_button(e, *panels[4], "sensorBuyButton", shop, "BuySensor", Vec2(0.5f, 1.0f), Vec2(0.0f, -40.0f)).ref();

  // Hung from the canvas and not from the modification panel, so it serves every item and does not
  // depend on which sub-panel is open.
  build_confirmation(e, canvas, shop);
}

}  // namespace game
