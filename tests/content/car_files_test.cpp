// The car files in assets/cars: fifteen cars that load, look and handle differently,
// build with the game's parts attached, and rest on their wheels with only the finish
// probe reaching down to the bay's trigger; a broken car file is refused naming the field.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <tuple>

#include "ContentFixture.h"
#include "content/CarLibrary.h"
#include "content/CarTemplate.h"
#include "content/LevelPieces.h"
#include "engine/Log.h"
#include "engine/audio/AudioSource.h"
#include "engine/graphics/MeshRenderer.h"
#include "game/play/VehicleBody.h"
#include "game/play/gyro.h"
#include "physics/Collider.h"
#include "physics/LevelElement.h"
#include "physics/RigidBody.h"
#include "vehicle/CarController.h"

namespace content::testing {
namespace {

using nlohmann::json;

// The loops below use this both as the last car number and as the expected count, so adding a car
// file to the assets means raising it here too.
constexpr int kCars = 15;

// The count and the loop work together. Fifteen files could still leave a gap in the numbering,
// such as car1 to car14 and car16, and then load(15) would fail. The number read from inside each
// file must also agree with the one in its name.
TEST(CarFiles, FifteenCarsLoadAndValidate) {
  EXPECT_EQ(numbered_files(source_assets() / "cars", "car").size(), static_cast<size_t>(kCars));
  CarLibrary library(source_assets() / "cars");
  for (int n = 1; n <= kCars; ++n) {
    const auto parsed = library.load(n);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.car.number, n);
  }
}

// A set drops duplicates, so a size of fifteen means that no two cars gave the same entry. Shapes
// and handling are compared as whole tuples with exact floats: two cars may share a mass as long
// as their motor force, steering or top speed differs.
TEST(CarFiles, EachCarLooksAndHandlesDifferently) {
  CarLibrary library(source_assets() / "cars");
  std::set<std::string> names, styles;
  std::set<std::tuple<float, float, float>> shapes;
  std::set<std::tuple<float, float, float, float>> handling;
  for (int n = 1; n <= kCars; ++n) {
    const auto car = library.load(n).car;
    const auto& d = car.definition;
    names.insert(d.name);
    styles.insert(car.style);
    shapes.insert({d.body_length, d.body_height, d.cabin_length});
    handling.insert({d.mass, d.motor_force, d.steer_degrees, d.max_forward_kmh});
  }
  EXPECT_EQ(names.size(), static_cast<size_t>(kCars));
  EXPECT_EQ(styles.size(), static_cast<size_t>(kCars));
  EXPECT_EQ(shapes.size(), static_cast<size_t>(kCars));
  EXPECT_EQ(handling.size(), static_cast<size_t>(kCars));
}

// Builds each car in an engine of its own, so nothing carries over from the car before. The ASSERT
// lines guard the pointers used just after them. A failing one leaves the whole test, so the cars
// after it are not checked in that run.
TEST(CarTemplates, EveryCarBuildsWithTheGamesParts) {
  for (int n = 1; n <= kCars; ++n) {
    SCOPED_TRACE("car" + std::to_string(n));
    ContentEngine ce;
    engine::SceneObject* car = ce.engine.instantiate("Cars/car" + std::to_string(n));
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->tag(), "Player");
    auto* controller = car->get_component<engine::CarController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->engine_sound.get(), nullptr);
    ASSERT_NE(controller->engine_sound->clip, nullptr);
    EXPECT_EQ(controller->engine_sound->clip->name, "engine");
    EXPECT_TRUE(controller->engine_sound->loop);

    auto* body = car->get_component<game::VehicleBody>();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->sensorAduio.get(), nullptr);
    EXPECT_EQ(body->sensorAduio->object().name(), "ParkingSensor");
    ASSERT_NE(body->sensorAduio->clip, nullptr);
    EXPECT_EQ(body->sensorAduio->clip->name, "sensor_beep");
    EXPECT_TRUE(body->sensorAduio->loop);
    const auto* shell = car->find_descendant("Body");
    ASSERT_NE(shell, nullptr);
    // The part must hold the very material that the shell is drawn with.
    EXPECT_EQ(body->BodyMaterial, shell->get_component<engine::MeshRenderer>()->shared_material());
    ASSERT_NE(body->brakeFlare.get(), nullptr);
    EXPECT_EQ(body->brakeFlare->name(), "BrakeFlare");
    ASSERT_NE(body->reverseFlare.get(), nullptr);
    EXPECT_EQ(body->reverseFlare->name(), "ReverseFlare");

    auto* siren = car->get_component_in_children<game::gyro>(true);
    ASSERT_NE(siren, nullptr);
    ASSERT_NE(siren->MainMat.get(), nullptr);
    EXPECT_EQ(siren->MainMat->object().name(), "LightBar");
    ASSERT_NE(siren->redTexture, nullptr);
    ASSERT_NE(siren->blueTexture, nullptr);
    // This compares the pixels, so two separate textures holding the same picture would fail.
    EXPECT_NE(siren->redTexture->rgba, siren->blueTexture->rgba);
    ASSERT_NE(siren->redFlare.get(), nullptr);
    EXPECT_EQ(siren->redFlare->name(), "RedFlare");
    ASSERT_NE(siren->blueFlare.get(), nullptr);
    EXPECT_EQ(siren->blueFlare->name(), "BlueFlare");

    // The finish probe is part of the car's body (under its rigid body), and drawn.
    const auto* probe = car->find_descendant("FinishProbe");
    ASSERT_NE(probe, nullptr);
    EXPECT_NE(probe->get_component<engine::BoxCollider>(), nullptr);
    EXPECT_NE(probe->get_component<engine::MeshRenderer>(), nullptr);
    // The search upwards from the probe has to end at the car's own rigid body. A second rigid
    // body on the probe, or on an object between it and the car, would be found first and fail
    // here.
    EXPECT_EQ(probe->get_component_in_parent<engine::RigidBody>(), car->get_component<engine::RigidBody>());
  }
}

// A car wearing everything the shop sells (the tallest spoiler, the parking sensor) draws in six
// batches at most: its renderers come in no more than six meshes and materials.
TEST(CarTemplates, AFullyDressedCarKeepsToSixDrawCalls) {
  for (int n = 1; n <= kCars; ++n) {
    SCOPED_TRACE("car" + std::to_string(n));
    ContentEngine ce;
    engine::SceneObject* car = ce.engine.instantiate("Cars/car" + std::to_string(n));
    ASSERT_NE(car, nullptr);
    engine::SceneObject* spoilers = car->find_descendant("Spoilers");
    ASSERT_NE(spoilers, nullptr);
    ASSERT_GT(spoilers->child_count(), 0u);
    // The last child is the tallest spoiler. The count is unsigned, so with no children the
    // subtraction would wrap round to a huge index; the assertion above rules that out.
    spoilers->child(spoilers->child_count() - 1).set_active(true);
    car->find_descendant("ParkingSensor")->set_active(true);
    ce.engine.simulate(0.1f);
    std::vector<engine::MeshRenderer*> renderers;
    car->get_components_in_children(renderers, false);
    // Renderers that share both mesh key and material fall into one entry. Four tyres with one
    // mesh and one material therefore count as one batch, while the same mesh in two materials
    // counts as two.
    std::set<std::pair<uint64_t, const engine::Material*>> batches;
    for (const auto* r : renderers)
      if (r->active_and_enabled() && r->mesh) batches.emplace(r->mesh->key(), r->shared_material().get());
    EXPECT_LE(batches.size(), 6u);
    // The lower bound keeps the test from passing on a car that draws little or nothing.
    EXPECT_GE(batches.size(), 4u) << "body, glass, tyres and rims at least";
  }
}

// Sets each car slightly above a flat ground at height zero, lets it settle for three simulated
// seconds, then compares the lowest collider points with the height of the finish trigger.
TEST(CarTemplates, EveryCarRestsWithOnlyItsProbeBelowTheFinishTriggersTop) {
  for (int n = 1; n <= kCars; ++n) {
    SCOPED_TRACE("car" + std::to_string(n));
    ContentEngine ce;
    engine::LevelElement ground;
    ground.kind = engine::LevelElementKind::Plane;
    ground.name = "Ground";
    ground.tag = "hurdle";
    ground.size = engine::Vec3(40.0f, 0.0f, 40.0f);
    engine::build_level_element(ce.engine, ground);
    engine::SceneObject* car = ce.engine.instantiate("Cars/car" + std::to_string(n));
    ASSERT_NE(car, nullptr);
    car->transform().set_position(engine::Vec3(0.0f, 0.3f, 0.0f));
    ce.engine.simulate(3.0f);
    // The lowest point of every collider of the car, in the world.
    float probe_bottom = 1e9f, body_bottom = 1e9f;
    std::vector<engine::BoxCollider*> boxes;
    car->get_components_in_children(boxes, true);
    for (auto* b : boxes) {
      if (b->is_trigger) continue;  // the sensing volume senses no trigger (car_sensing_test.cpp)
      // Takes the box's centre into the world and goes down half its height, which suits a car
      // standing level with unscaled boxes. A centre at 0.50 with a height of 0.60 gives a bottom
      // at 0.20.
      const float bottom = b->object().transform().transform_point(b->center).y - b->size.y * 0.5f;
      (b->object().name() == "FinishProbe" ? probe_bottom : body_bottom) =
          std::min(b->object().name() == "FinishProbe" ? probe_bottom : body_bottom, bottom);
    }
    // The probe has to reach at least 2 cm into the trigger, while the rest of the car stays at
    // least 3 cm above it. A car without a probe keeps the starting value of 1e9 and fails here.
    EXPECT_LT(probe_bottom, kFinishTriggerHeight - 0.02f);
    EXPECT_GT(probe_bottom, 0.06f);  // clear of speed bumps
    EXPECT_GT(body_bottom, kFinishTriggerHeight + 0.03f);
  }
}

// A valid car file to break.
json valid_car() { return read_json(source_assets() / "cars" / "car1.json"); }

// One way to spoil a valid car file. The first member becomes part of the test's name, so it must
// be unique and hold only letters, digits and underscores. The field is the dotted path expected
// in the log, and the problem is a piece of the message.
struct BrokenCar {
  const char* what;
  std::function<void(json&)> damage;
  const char* field;
  const char* problem;
};

class BrokenCarTest : public ::testing::TestWithParam<BrokenCar> {};

// Damages a copy of car 1 and writes it as car1.json into a temporary directory, so the source
// assets stay untouched and the row's change is the only difference from a valid file.
TEST_P(BrokenCarTest, IsRefusedWithALogLineNamingTheFileAndTheField) {
  const auto& k = GetParam();
  TempAssets assets;
  json j = valid_car();
  k.damage(j);
  assets.write_car(1, j);
  CarLibrary library(assets.dir() / "cars");
  // The capture has to exist before the template is loaded, or the refusal would be logged unseen.
  engine::LogCapture log;
  EXPECT_EQ(library.load_template("Cars/car1"), nullptr);
  // The quotes and the colon pin down the whole path: a message about 'body.width' does not
  // satisfy a row that expects 'width'.
  EXPECT_TRUE(log.contains(assets.car_file(1).string() + ": field '" + k.field + "': ")) << log.all();
  EXPECT_TRUE(log.contains(k.problem)) << log.all();
}

// Each row starts from the same valid car, so a new row should break one rule only; otherwise
// another field may be reported first.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenCarTest,
    ::testing::Values(
        BrokenCar{"negative_width", [](json& j) { j["body"]["width"] = -1.8; }, "body.width", "outside"},
        BrokenCar{"nan_mass", [](json& j) { j["mass"] = "NaN"; }, "mass", "expected a number"},
        BrokenCar{"missing_wheel_radius", [](json& j) { j["wheels"].erase("radius"); }, "wheels.radius", "missing"},
        BrokenCar{"missing_engine", [](json& j) { j.erase("engine"); }, "engine", "missing"},
        BrokenCar{"too_wide_for_the_lanes", [](json& j) { j["body"]["width"] = 2.3; }, "body.width", "outside"},
        BrokenCar{"body_too_low_for_the_finish", [](json& j) { j["body"]["ground_clearance"] = 0.1; },
                  "body.ground_clearance", "outside"},
        // The vehicle package's rules between fields, reported at the file's field.
        BrokenCar{"wheelbase_past_the_body",
                  [](json& j) {
                    // The wheelbase of 3.1 exceeds the length of 3.0. The cabin is shortened and
                    // centred as well, reaching 0.75 each way inside a body that reaches 1.5, so
                    // the shorter body does not break the cabin rule too.
                    j["body"]["length"] = 3.0;
                    j["wheels"]["wheelbase"] = 3.1;
                    j["cabin"]["length"] = 1.5;
                    j["cabin"]["offset"] = 0.0;
                  },
                  "wheels.wheelbase", "shorter than body_length"},
        BrokenCar{"track_wider_than_body", [](json& j) { j["wheels"]["track"] = 1.95; }, "wheels.track",
                  "must not exceed body_width"},
        BrokenCar{"cabin_past_the_ends", [](json& j) { j["cabin"]["offset"] = 1.5; }, "cabin.length",
                  "past the body's ends"},
        BrokenCar{"bad_colour", [](json& j) { j["colours"]["body"] = "#12"; }, "colours.body", "colour"},
        BrokenCar{"stripe_not_a_flag", [](json& j) { j["livery"]["stripe"] = "yes"; }, "livery.stripe",
                  "true or false"},
        BrokenCar{"too_many_spoilers", [](json& j) { j["variants"]["spoilers"] = 9; }, "variants.spoilers",
                  "outside"},
        BrokenCar{"number_not_matching_file", [](json& j) { j["car"] = 2; }, "car", "does not match"}),
    [](const auto& info) { return std::string(info.param.what); });

// A path gives a number only in the exact form the game uses. Zero, a leading zero, a missing
// number, a capital C in the file part and another folder each give no number.
TEST(CarLoading, TemplatePathsNameACarNumber) {
  struct Case {
    const char* path;
    std::optional<int> number;
  };
  const Case cases[] = {
      {"Cars/car1", 1},  // the game's form: selected index + 1
      {"Cars/car15", 15},
      {"Cars/car0", std::nullopt},
      {"Cars/car01", std::nullopt},
      {"Cars/car", std::nullopt},
      {"Cars/Car1", std::nullopt},
      {"Levels/Level_1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CarLibrary::car_number(c.path), c.number) << c.path;
}

}  // namespace
}  // namespace content::testing
