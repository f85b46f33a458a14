/*
 * Builds the garage in code: build_garage_world makes the studio, cars and orbiting camera, and
 * build_garage_panel the widgets over them. Both store what they make in MainMenu, whose methods
 * the buttons call by name. The world has to come first, because the panel hands the orbit stored
 * there to its swipe area. Cars and stats sheets are made from the same settings list, so one
 * index selects both. Cars, sheets and the panel itself start inactive.
 */
#include "game/menu/GarageScene.h"

#include <algorithm>
#include <memory>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/menu/MainMenu.h"
#include "game/menu/OrbitTouchArea.h"
#include "game/menu/garageOrbit.h"
#include "game/play/PlayWidgets.h"
#include "game/play/VehicleBody.h"
#include "physics/RigidBody.h"
#include "services/Culture.h"
#include "vehicle/CarController.h"
#include "vehicle/WheelCollider.h"

namespace game {
namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace w = widgets;

// Height of the turntable's top, where the cars stand.
constexpr float kTurntableTop = 0.12f;

std::shared_ptr<engine::Material> material(const char* name, Vec4 colour) {
  auto m = std::make_shared<engine::Material>();
  m->name = name;
  m->color = colour;
  return m;
}

// Makes one piece of scenery at `at`, relative to `parent`, with a mesh and material of its own.
void solid(engine::Engine& e, const char* name, engine::SceneObject* parent, engine::MeshShape shape, Vec3 size,
           Vec3 at, Vec4 colour) {
  auto& o = e.create_object(name, parent);
  o.transform().set_local_position(at);
  auto& r = o.add_component<engine::MeshRenderer>();
  r.mesh = std::make_shared<const engine::Mesh>(shape, size, 48);
  r.set_shared_material(material(name, colour));
}

// A car of the gameplay's templates as a still exhibit: no physics, no engine, no
// parking sensor, not the "Player"; its light bar's siren stays.
void make_exhibit(engine::SceneObject& car) {
  // Code that finds the player's car by its tag must not pick up a garage car.
  car.set_tag("Untagged");
  std::vector<engine::Component*> parts;
  car.get_components_in_children(parts, true);
  for (engine::Component* c : parts) {
    // Disabled components stay on the object and can still be read. Types not listed here keep
    // running, so a new driving component in the car templates has to be added to this test.
    if (dynamic_cast<engine::RigidBody*>(c) || dynamic_cast<engine::CarController*>(c) ||
        dynamic_cast<engine::WheelCollider*>(c) || dynamic_cast<VehicleBody*>(c) ||
        dynamic_cast<engine::AudioSource*>(c))
      c->set_enabled(false);
  }
}

// One bar of a stats sheet: a label, a track and a yellow fill of `share`.
void stat_bar(engine::Engine& e, engine::SceneObject& sheet, const std::string& name, const char* label, float share,
              float y) {
  w::text(e, sheet, name + "Label", label, Vec2(0.0f, 0.0f), Vec2(28.0f, y), Vec2(330.0f, 30.0f), w::kLabelSize,
          w::kWhite, true)
      .align = engine::TextAlign::Left;
  // The track starts 34 below the label's top and is 16 high, so a bar placed at y = 170 ends at
  // 220, 20 above the next one at 240.
  auto& track = w::image(e, sheet, name + "Track", Vec2(0.0f, 0.0f), Vec2(28.0f, y + 34.0f), Vec2(324.0f, 16.0f),
                         Vec4(1.0f, 1.0f, 1.0f, 0.15f), 8.0f);
  // The bars are only for show and leave pointer input to other widgets.
  track.blocks_pointer = false;
  // Child of the track and of the same size, so a fill amount of 1 covers it exactly.
  auto& fill = w::image(e, track.object(), name + "Bar", Vec2(0.0f, 0.5f), Vec2(0.0f), Vec2(324.0f, 16.0f), w::kYellow,
                        8.0f);
  fill.blocks_pointer = false;
  fill.fill = engine::ImageFill::Horizontal;
  // A share of 0.5 fills 162 of the 324 units. The lower limit leaves about 19 units, so the
  // weakest car still shows a bar, and a share above 1 stays within the track.
  fill.set_fill_amount(std::clamp(share, 0.06f, 1.0f));
}

// Builds the sheet of one car. `index` counts from 0 and serves only the object's name, so index 0
// becomes "Sheet 1"; `price` 0 means the car is free.
void stats_sheet(engine::Engine& e, engine::SceneObject& parent, int index, const CarStats& car, int price) {
  auto& sheet = w::image(e, parent, "Sheet " + std::to_string(index + 1), Vec2(0.5f), Vec2(0.0f), Vec2(380.0f, 430.0f),
                         Vec4(w::kNavy.x, w::kNavy.y, w::kNavy.z, 0.92f), 24.0f)
                    .object();
  auto& name = w::text(e, sheet, "CarName", car.name, Vec2(0.0f, 0.0f), Vec2(28.0f, 24.0f), Vec2(330.0f, 44.0f),
                       w::kBodySize, w::kWhite, true);
  name.align = engine::TextAlign::Left;
  auto& style = w::text(e, sheet, "CarStyle", car.style, Vec2(0.0f, 0.0f), Vec2(28.0f, 70.0f), Vec2(330.0f, 28.0f),
                        w::kLabelSize, w::kYellow, false);
  style.align = engine::TextAlign::Left;
  char speed[48];
  // The fixed words take 16 characters, which leaves 31 for the number; snprintf cuts off anything
  // longer. The speed is rounded to a whole number, so 179.6 shows as 180.
  std::snprintf(speed, sizeof speed, "TOP SPEED  %.0f km/h", static_cast<double>(car.top_speed_kmh));
  auto& top = w::text(e, sheet, "TopSpeed", speed, Vec2(0.0f, 0.0f), Vec2(28.0f, 118.0f), Vec2(330.0f, 30.0f),
                      w::kLabelSize, w::kWhite, true);
  top.align = engine::TextAlign::Left;
  stat_bar(e, sheet, "Acceleration", "ACCELERATION", car.acceleration, 170.0f);
  stat_bar(e, sheet, "Handling", "HANDLING", car.handling, 240.0f);
  // Anchored to the sheet's bottom edge and lifted by 28, unlike the rows above, which are
  // measured from the top.
  auto& price_row = w::rect(e, sheet, "PriceRow", Vec2(0.0f, 1.0f), Vec2(28.0f, -28.0f), Vec2(330.0f, 48.0f));
  w::text(e, price_row, "PriceLabel", "PRICE", Vec2(0.0f, 0.5f), Vec2(0.0f), Vec2(110.0f, 48.0f), w::kLabelSize,
          w::kWhite, true)
      .align = engine::TextAlign::Left;
  // The label ends at 110, the coin covers 110 to 146 and the amount starts at 156, so widening
  // one means moving those after it.
  w::image(e, price_row, "PriceCoin", Vec2(0.0f, 0.5f), Vec2(110.0f, 0.0f), Vec2(36.0f), w::kYellow, 0.0f, "coin")
      .blocks_pointer = false;
  auto& amount = w::text(e, price_row, "Price",
                         price == 0 ? std::string("FREE") : services::Culture::current().n0(static_cast<long long>(price)),
                         Vec2(0.0f, 0.5f), Vec2(156.0f, 0.0f), Vec2(180.0f, 48.0f), w::kBodySize, w::kYellow, true);
  amount.align = engine::TextAlign::Left;
  // All sheets lie on the same spot, so they start hidden and one can be shown at a time.
  sheet.set_active(false);
}

}  // namespace

// Sets menu._vehicles, menu.garageOrbit and menu.camera.
void build_garage_world(engine::Engine& e, MainMenu& menu, const MenuSettings& settings) {
  auto& sun = e.create_object("Sun");
  sun.transform().set_rotation(engine::euler_degrees(Vec3(55.0f, 40.0f, 0.0f)));
  auto& light = sun.add_component<engine::Light>();
  light.ambient = Vec3(0.55f, 0.57f, 0.62f);

  auto& studio = e.create_object("Garage");
  solid(e, "Floor", &studio, engine::MeshShape::Plane, Vec3(60.0f, 1.0f, 60.0f), Vec3(0.0f), Vec4(0.62f, 0.64f, 0.68f, 1.0f));
  solid(e, "BackWall", &studio, engine::MeshShape::Box, Vec3(40.0f, 12.0f, 0.4f), Vec3(0.0f, 6.0f, 14.0f),
        Vec4(0.74f, 0.77f, 0.83f, 1.0f));
  // Centred at half its height, so its base is on the floor and its top at kTurntableTop.
  solid(e, "Turntable", &studio, engine::MeshShape::Cylinder, Vec3(6.4f, kTurntableTop, 6.4f),
        Vec3(0.0f, kTurntableTop * 0.5f, 0.0f), Vec4(0.3f, 0.33f, 0.4f, 1.0f));
  // Reaches 0.2 beyond the turntable on each side and is lower than it, so only a yellow rim
  // shows.
  solid(e, "TurntableRing", &studio, engine::MeshShape::Cylinder, Vec3(6.8f, 0.04f, 6.8f), Vec3(0.0f, 0.02f, 0.0f),
        w::kYellow);

  auto& cars = e.create_object("_vehicles");
  // The holder carries the height and the 150 degree turn, so the cars need no placement of their
  // own.
  cars.transform().set_position(Vec3(0.0f, kTurntableTop, 0.0f));
  cars.transform().set_rotation(engine::euler_degrees(Vec3(0.0f, 150.0f, 0.0f)));
  menu._vehicles = cars.ref();
  for (size_t i = 0; i < settings.cars.size(); ++i) {
    // settings.cars[0] stands for "Cars/car1": the list counts from 0, the template names from 1.
    const std::string path = "Cars/car" + std::to_string(i + 1);
    engine::SceneObject* car = e.instantiate(path, &cars);
    if (!car) {
      // The index of every later car must stay its own: an empty stand takes the place.
      engine::log("MainMenu: the garage car \"" + path + "\" is missing; its place stays empty");
      car = &e.create_object("car" + std::to_string(i + 1), &cars);
    }
    make_exhibit(*car);
    // The cars share one turntable, so none is visible until it is switched on.
    car->set_active(false);
  }

  auto& pivot = e.create_object("CameraPivot");
  pivot.transform().set_position(Vec3(0.0f, 0.1f, 0.0f));
  // The orbit turns its own object; the camera rests at its origin, and the shop's
  // close-ups move it away from there and back.
  auto& rig = e.create_object("CameraOrbit", &pivot);
  auto& cam = e.create_object("camera", &rig);
  auto& camera = cam.add_component<engine::Camera>();
  camera.clear_color = Vec4(0.8f, 0.84f, 0.9f, 1.0f);
  camera.fov_degrees = 50.0f;
  auto& orbit = rig.add_component<garageOrbit>();
  // The target is the holder, not a single car, so it stays valid whichever car is shown.
  orbit.target = cars.ref();
  orbit.distance = 9.0f;
  menu.garageOrbit = orbit.ref<garageOrbit>();
  menu.camera = cam.ref();
}

// Fills in the panel and button references of `menu`. Needs menu.garageOrbit, so
// build_garage_world runs before it.
void build_garage_panel(engine::Engine& e, engine::SceneObject& canvas, MainMenu& menu, const MenuSettings& settings) {
  auto& panel = e.create_object("garage_panel", &canvas);
  panel.add_component<engine::UiRect>().stretch();
  menu.garage_panel = panel.ref();

  // Behind every other widget of the panel: a swipe here turns the camera.
  auto& surface = w::image(e, panel, "OrbitArea", Vec2(0.5f), Vec2(0.0f), Vec2(0.0f), Vec4(0.0f), 0.0f);
  // The image is made with no size and no opacity; stretching gives it the panel's whole area,
  // where it catches swipes without being seen.
  surface.object().get_component<engine::UiRect>()->stretch();
  // Takes the reference as it is now; an orbit stored in the menu later would not reach the swipe
  // area.
  surface.object().add_component<OrbitTouchArea>().orbit = menu.garageOrbit;

  w::text(e, panel, "GarageTitle", "GARAGE", Vec2(0.5f, 0.0f), Vec2(0.0f, 24.0f), Vec2(600.0f, 80.0f), w::kTitleSize,
          w::kNavy, true);

  // As large as one sheet, since the sheets are stacked in it and not laid side by side.
  auto& sheets = w::rect(e, panel, "specifications", Vec2(0.0f, 0.5f), Vec2(40.0f, 20.0f), Vec2(380.0f, 430.0f));
  menu.specifications = sheets.ref();
  for (size_t i = 0; i < settings.cars.size(); ++i) {
    // A price list shorter than the car list is allowed: with 15 cars and 12 prices the last three
    // show FREE.
    const int price = i < settings.car_prices.size() ? settings.car_prices[i] : 0;
    stats_sheet(e, sheets, static_cast<int>(i), settings.cars[i], price);
  }

  // The sheets end at x = 420, so the arrow starts 50 to their right. The menu keeps the
  // surrounding rect, not the button inside it.
  auto& prev = w::rect(e, panel, "prev", Vec2(0.0f, 0.5f), Vec2(470.0f, 0.0f), Vec2(96.0f));
  // Both arrows call the same method; the text passed along tells it the direction.
  w::icon_button(e, prev, "_load_vehicle prev", "", "icon_left", Vec2(0.5f), Vec2(0.0f), 96.0f)
      .bind(menu, "_load_vehicle", std::string("prev"));
  menu.prev = prev.ref();
  auto& next = w::rect(e, panel, "next", Vec2(1.0f, 0.5f), Vec2(-40.0f, 0.0f), Vec2(96.0f));
  w::icon_button(e, next, "_load_vehicle next", "", "icon_right", Vec2(0.5f), Vec2(0.0f), 96.0f)
      .bind(menu, "_load_vehicle", std::string("next"));
  menu.next = next.ref();

  // buy_button: its first child is the button, whose first child is the price label.
  const Vec2 action_size(360.0f, 96.0f);
  auto& buy = w::rect(e, panel, "buy_button", Vec2(1.0f, 1.0f), Vec2(-40.0f, -40.0f), action_size);
  auto& buy_face = w::image(e, buy, "BUY", Vec2(0.5f), Vec2(0.0f), action_size, w::kGreen, action_size.y * 0.5f);
  // Has to be created before the coin and the label, because the price text must be the first
  // child of the button.
  auto& price = w::text(e, buy_face.object(), "BuyPrice", "0", Vec2(1.0f, 0.5f), Vec2(-32.0f, 0.0f),
                        Vec2(150.0f, 60.0f), w::kBodySize, w::kNavy, true);
  price.align = engine::TextAlign::Right;
  w::image(e, buy_face.object(), "BuyCoin", Vec2(0.0f, 0.5f), Vec2(134.0f, 0.0f), Vec2(40.0f), w::kYellow, 0.0f, "coin")
      .blocks_pointer = false;
  w::text(e, buy_face.object(), "BuyLabel", "BUY", Vec2(0.0f, 0.5f), Vec2(36.0f, 0.0f), Vec2(110.0f, 60.0f),
          w::kBodySize, w::kNavy, true)
      .align = engine::TextAlign::Left;
  buy_face.object().add_component<engine::Button>().bind(menu, "BUY");
  menu.buy_button = buy.ref();

  // Same corner, offset and size as buy_button, so the two cover each other and only one should be
  // active. Neither is hidden here.
  auto& select = w::rect(e, panel, "select_button", Vec2(1.0f, 1.0f), Vec2(-40.0f, -40.0f), action_size);
  w::pill_button(e, select, "Select", "SELECT", Vec2(0.5f), Vec2(0.0f), action_size, w::kYellow).bind(menu, "Select");
  menu.select_button = select.ref();

  w::pill_button(e, panel, "NextPanel modification_panel", "CUSTOMISE", Vec2(0.5f, 1.0f), Vec2(0.0f, -40.0f),
              Vec2(300.0f, 80.0f), w::kWhite)
      .bind(menu, "NextPanel", std::string("modification_panel"));
  // The finished panel stays hidden until it is opened.
  panel.set_active(false);
}

}  // namespace game
