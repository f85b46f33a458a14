// The car builder: definitions checked field by field, the objects game code looks
// up, colliders that are exactly the drawn body, and visual wheels and shell that
// follow camber, steering, spin and ride height.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Log.h"
#include "engine/audio/AudioSource.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "physics/ConfigurableJoint.h"
#include "vehicle/CarModel.h"
#include "vehicle/PartMeshes.h"
#include "vehicle/car_fixture.h"

namespace engine::testing {
namespace {

// Checks the car builder from two sides. The parameterised test edits a default definition,
// usually in one field, and looks for the matching text in what validate returns; a null fault in
// the table means the definition must pass. The fixture tests call load_car first, which fills
// car_ and controller_, and then compare scene objects, colliders, meshes and wheels with the
// numbers of the definition. Where a test changes a component or an input, it advances the
// simulation with steps or seconds before reading the result, because the visuals are brought up
// to date there; the joint test calls place directly instead.
struct DefinitionCase {
  const char* name;
  std::function<void(CarDefinition&)> edit;
  const char* fault;
};

class CarDefinitionValidationTest : public ::testing::TestWithParam<DefinitionCase> {};

// Runs once per table row. The row's text only has to occur somewhere in the message, so a row may
// leave out the tail, such as the offending value, and still pin down the field and the rule.
TEST_P(CarDefinitionValidationTest, NamesTheFaultyField) {
  CarDefinition d;
  GetParam().edit(d);
  auto fault = validate(d);
  // Only the row with a null fault takes this branch; it guards the defaults themselves, on which
  // the other rows rely for having a single thing wrong.
  if (!GetParam().fault) {
    EXPECT_FALSE(fault) << *fault;
  } else {
    // Must be an ASSERT: the next line dereferences the result, which would be empty if the
    // definition had passed.
    ASSERT_TRUE(fault);
    EXPECT_NE(fault->find(GetParam().fault), std::string::npos) << *fault;
  }
}

// NaN makes every ordered comparison false, so a check written as "reject if value <= 0" would let
// it through. The nan_length row catches that; it leaves out the "got" part because the printed
// form of NaN can vary.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The rows about relations between fields, such as wheelbase against body_length or clearance
// against wheel diameter, depend on the default of the other field. Changing a default in
// CarDefinition can therefore turn a faulty row into a valid one. The last lambda makes the row's
// name part of the test's name, so names must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Fields, CarDefinitionValidationTest,
    ::testing::Values(
        DefinitionCase{"defaults", [](CarDefinition&) {}, nullptr},
        DefinitionCase{"no_name", [](CarDefinition& d) { d.name.clear(); }, "CarDefinition.name must not be empty"},
        DefinitionCase{"zero_wheel", [](CarDefinition& d) { d.wheel_radius = 0; }, "CarDefinition.wheel_radius must be > 0, got 0"},
        DefinitionCase{"negative_mass", [](CarDefinition& d) { d.mass = -5; }, "CarDefinition.mass must be > 0, got -5"},
        DefinitionCase{"nan_length", [](CarDefinition& d) { d.body_length = kNaN; }, "CarDefinition.body_length must be > 0"},
        DefinitionCase{"no_brakes", [](CarDefinition& d) { d.brake_force = 0; }, "CarDefinition.brake_force must be > 0"},
        DefinitionCase{"negative_clearance", [](CarDefinition& d) { d.ground_clearance = -0.1f; }, "CarDefinition.ground_clearance must be >= 0"},
        DefinitionCase{"floating_body", [](CarDefinition& d) { d.ground_clearance = 0.7f; }, "CarDefinition.ground_clearance must be below the wheel diameter"},
        DefinitionCase{"long_wheelbase", [](CarDefinition& d) { d.wheelbase = 5; }, "CarDefinition.wheelbase must be shorter than body_length"},
        DefinitionCase{"wide_track", [](CarDefinition& d) { d.track = 2.5f; }, "CarDefinition.track must not exceed body_width"},
        DefinitionCase{"cabin_overhang", [](CarDefinition& d) { d.cabin_offset = 1.5f; }, "CarDefinition.cabin_length and cabin_offset"},
        DefinitionCase{"fast_reverse", [](CarDefinition& d) { d.max_reverse_kmh = 40; }, "CarDefinition.max_reverse_kmh must not exceed"},
        DefinitionCase{"wild_camber", [](CarDefinition& d) { d.camber_degrees = -45; }, "CarDefinition.camber_degrees must be within -30..30"},
        DefinitionCase{"paint_over", [](CarDefinition& d) { d.body_colour.x = 1.5f; }, "CarDefinition.body_colour must be within 0..1"},
        DefinitionCase{"no_rims", [](CarDefinition& d) { d.rim_variants = 0; }, "CarDefinition.rim_variants must be within 1..8"},
        DefinitionCase{"round_body", [](CarDefinition& d) { d.corner_radius = 0.4f; }, "CarDefinition.corner_radius must be below half"}),
    [](const auto& info) { return std::string(info.param.name); });

using CarBuildTest = CarFixture;

TEST_F(CarBuildTest, BuildsTheObjectsGameCodeLooksUp) {
  load_car();
  EXPECT_EQ(car_->tag(), "Player");
  for (const char* name : {"Body", "Cabin", "Spoilers", "LightBar", "RedFlare", "BlueFlare", "BrakeFlare", "ReverseFlare",
                           "Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR", "CenterOfMass", "ParkingSensor"})
    EXPECT_TRUE(car_->find_descendant(name)) << name;
  for (const char* name : {"RedFlare", "BlueFlare", "BrakeFlare", "ReverseFlare"}) {
    SceneObject* f = car_->find_descendant(name);
    EXPECT_TRUE(f->get_component<Flare>()) << name;
    // The flares must exist from the start but stay switched off, so find_descendant has to reach
    // inactive objects as well.
    EXPECT_FALSE(f->active_self()) << name;
  }
  SceneObject* spoilers = car_->find_descendant("Spoilers");
  EXPECT_EQ(spoilers->child_count(), 4u);
  for (const auto& s : spoilers->children()) EXPECT_FALSE(s->active_self()) << s->name();
  // The rim variants are the wheel transforms' own children, the first one showing.
  for (size_t w = 0; w < 4; ++w) {
    SceneObject* rims = controller_->wheel_transforms[w].get();
    // ASSERT, because the loop below indexes four children and must not run past a shorter list.
    ASSERT_EQ(rims->child_count(), 4u);
    for (size_t r = 0; r < 4; ++r) EXPECT_EQ(rims->child(r).active_self(), r == 0) << "wheel " << w << " rim " << r;
  }
  // The spoilers are drawn in the body's paint mesh; glass and the light bar have their own materials.
  auto paint = car_->find_descendant("Body")->get_component<MeshRenderer>()->shared_material();
  EXPECT_EQ(paint->name, "BodyMaterial");
  // A spoiler object carries no renderer of its own; it is a switch whose shape is merged into the
  // body mesh while it is active.
  EXPECT_FALSE(spoilers->child(1).get_component<MeshRenderer>());
  EXPECT_EQ(car_->find_descendant("Glass")->get_component<MeshRenderer>()->shared_material()->shading, Shading::Glass);
  EXPECT_NE(car_->find_descendant("LightBar")->get_component<MeshRenderer>()->shared_material(), paint);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(controller_->wheel_colliders[i].get());
    EXPECT_TRUE(controller_->wheel_transforms[i].get());
  }
  EXPECT_TRUE(controller_->engine_sound.get());
  // The controller must point at the very object found by name, not at a second one placed alike.
  EXPECT_EQ(controller_->center_of_mass.get(), car_->find_descendant("CenterOfMass"));
}

TEST_F(CarBuildTest, TheBodyJointAndTheCentreOfMassRestWhereTheDefinitionPutsThem) {
  CarDefinition d;
  load_car(d);
  SceneObject* body = car_->find_descendant("Body");
  auto* joint = body->get_component<ConfigurableJoint>();
  ASSERT_NE(joint, nullptr);
  EXPECT_FLOAT_EQ(joint->connected_anchor.y, d.body_anchor_height);
  // Applies the anchors at once, without a simulation step, so suspension movement cannot blur the
  // tight tolerance.
  joint->place();
  // The body's origin is the middle of its box, so it rests half the body height above the
  // clearance. With a clearance of 0.2 and a height of 0.6, for example, that is 0.2 + 0.3 = 0.5
  // above the car's origin.
  const float rest = d.ground_clearance + d.body_height * 0.5f;
  EXPECT_NEAR(body->transform().position().y - car_->transform().position().y, rest, 1e-5f);
  // Raising the connected anchor raises the body as far.
  joint->connected_anchor.y += 0.02f;
  joint->place();
  EXPECT_NEAR(body->transform().position().y - car_->transform().position().y, rest + 0.02f, 1e-5f);

  SceneObject* com = controller_->center_of_mass.get();
  // The same point is checked in two frames: its offset within its parent, and its height above
  // the car's origin.
  EXPECT_FLOAT_EQ(com->transform().local_position().y, d.center_of_mass_offset);
  EXPECT_NEAR(com->transform().position().y - car_->transform().position().y, d.center_of_mass_height, 1e-5f);
}

TEST_F(CarBuildTest, TheCollidersAreTheBodyAndCabinBoxesTheDrawnBodyFills) {
  CarDefinition d;
  load_car(d);
  SceneObject* body = car_->find_descendant("Body");
  EXPECT_EQ(body->get_component<BoxCollider>()->size, Vec3(d.body_width, d.body_height, d.body_length));
  EXPECT_EQ(body->get_component<BoxCollider>()->center, Vec3(0.0f));
  SceneObject* cabin = car_->find_descendant("Cabin");
  EXPECT_EQ(cabin->get_component<BoxCollider>()->size, Vec3(d.cabin_width, d.cabin_height, d.cabin_length));
  // Half of each height separates the two centres, so the cabin's underside meets the body's top
  // with neither gap nor overlap.
  EXPECT_EQ(cabin->transform().local_position(), Vec3(0.0f, (d.body_height + d.cabin_height) / 2, d.cabin_offset));
  // The drawn body spans both boxes (the fit face by face is the content tests' check).
  const MeshGeometry& g = body->get_component<MeshRenderer>()->mesh->geometry();
  EXPECT_NEAR(g.bounds_max.x, d.body_width / 2, 0.03f);
  EXPECT_NEAR(g.bounds_min.y, -d.body_height / 2, 0.03f);
  // The vertical bounds are not symmetric: the mesh is centred on the body box, and the cabin adds
  // its full height on top only.
  EXPECT_NEAR(g.bounds_max.y, d.body_height / 2 + d.cabin_height, 0.03f);
  EXPECT_NEAR(g.bounds_max.z, d.body_length / 2, 0.03f);
  EXPECT_NEAR(g.bounds_min.z, -d.body_length / 2, 0.03f);
  // At rest the car stands as drawn: body bottom at the clearance, wheels where placed.
  EXPECT_NEAR(position().y, 0.0f, 0.01f);
  EXPECT_NEAR(body->transform().position().y - d.body_height / 2, d.ground_clearance, 0.01f);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_NEAR(controller_->wheel_transforms[i]->transform().position().y, d.wheel_radius, 0.01f);
}

// The spoilers and the sensor's eyes share the body's paint: the body's one mesh takes in what
// shows, and gives it back when the shop or the rules hide it again.
TEST_F(CarBuildTest, TheBodyMeshWearsTheSpoilerAndSensorThatShow) {
  load_car();
  SceneObject* spoilers = car_->find_descendant("Spoilers");
  SceneObject* sensor = car_->find_descendant("ParkingSensor");
  auto* body = car_->find_descendant("Body")->get_component<MeshRenderer>();
  const CarDefinition d;
  // The body's paint mesh without extras, used as the baseline for the triangle counts and, by its
  // key, for the return to the plain mesh.
  const std::shared_ptr<const Mesh> plain = body_model(d).paint;
  auto tris = [](const MeshGeometry& g) { return g.indices.size() / 3; };
  const size_t eyes = tris(sensor_eyes_geometry(d.body_width));
  struct Case {
    int spoiler;  // -1 none
    bool sensor;
  };
  // The order matters, since each case starts from the state the last one left: the second must
  // drop spoiler 1 again, and the last must drop both extras.
  for (const Case& k : {Case{1, false}, Case{-1, true}, Case{3, true}, Case{-1, false}}) {
    // With -1 no index matches, so this hides every spoiler; otherwise it leaves exactly one
    // showing.
    for (size_t i = 0; i < spoilers->child_count(); ++i) spoilers->child(i).set_active(static_cast<int>(i) == k.spoiler);
    sensor->set_active(k.sensor);
    // The body mesh is compared only after a step, which gives the model the chance to notice what
    // was switched.
    steps(1);
    // The expected count is a sum of parts: for spoiler 3 with the sensor it is the plain body,
    // plus spoiler 3, plus the eyes. A part left over from an earlier case or merged twice would
    // make the count too high.
    size_t want = tris(plain->geometry());
    if (k.spoiler >= 0) want += tris(spoiler_geometry(k.spoiler, d.body_width));
    if (k.sensor) want += eyes;
    EXPECT_EQ(tris(body->mesh->geometry()), want) << "spoiler " << k.spoiler << " sensor " << k.sensor;
    if (k.spoiler < 0 && !k.sensor) {
      // Equal triangle counts would not prove it is the same mesh; equal keys show that the body
      // is back on the plain one.
      EXPECT_EQ(body->mesh->key(), plain->key());
    }
    EXPECT_FALSE(sensor->get_component_in_children<MeshRenderer>(true));
  }
  // The sensor's eyes (the mesh's last vertices) stand in the rear bumper's face, in the body's space.
  sensor->set_active(true);
  steps(1);
  const auto& vertices = body->mesh->geometry().vertices;
  const size_t eye_vertices = sensor_eyes_geometry(d.body_width).vertices.size();
  // Also protects the loop's start index: the sizes are unsigned, so subtracting a larger count
  // would wrap to a huge number. The loop relies on the eyes being appended after the body's own
  // vertices.
  ASSERT_GT(vertices.size(), eye_vertices);
  for (size_t i = vertices.size() - eye_vertices; i < vertices.size(); ++i) {
    EXPECT_NEAR(vertices[i].position.z, -d.body_length * 0.5f, 0.03f);
    EXPECT_LT(vertices[i].position.y, 0.0f) << "the eyes sit low in the bumper";
  }
}

TEST_F(CarBuildTest, TheModelLogsAnAnchorTheRigLacks) {
  LogCapture logs;
  CarDefinition d;
  d.name = "Stripped";
  load_car(d);
  SceneObject* sensor = car_->find_descendant("ParkingSensor");
  // The rig is built whole and the part renamed afterwards, so the second model build looks for
  // the name and fails to find it.
  sensor->set_name("Elsewhere");
  build_car_model(*car_, d);
  EXPECT_TRUE(logs.contains("car \"Stripped\" lacks its part \"ParkingSensor\""));
}

TEST_F(CarBuildTest, AnInvalidDefinitionIsLoggedAndTheDefaultCarBuilt) {
  LogCapture logs;
  CarDefinition d;
  d.name = "Broken";
  d.wheel_radius = -1.0f;
  load_car(d);
  EXPECT_TRUE(logs.contains("car \"Broken\" built with the default car: CarDefinition.wheel_radius must be > 0"));
  // One bad field discards the whole definition, its name included: the car carries the default
  // name, and "Broken" appears only in the log.
  EXPECT_EQ(car_->name(), "PoliceCar");
  EXPECT_FLOAT_EQ(controller_->wheel_colliders[0]->radius, CarDefinition{}.wheel_radius);
}

TEST_F(CarBuildTest, CamberTiltsBothWheelTopsInwardsByTheSetAngle) {
  CarDefinition d;
  d.camber_degrees = -4.0f;
  load_car(d);
  steps(1);
  const Vec3 car_right = car_->transform().right();
  for (size_t i = 0; i < 4; ++i) {
    const Quat q = controller_->wheel_transforms[i]->transform().rotation();
    const Vec3 up = q * kWorldUp;
    // Inwards means opposite directions on the two sides, so the expected sign flips: at -4
    // degrees of camber a left wheel leans +4 towards the car's right and a right wheel -4.
    const bool left = i == FrontLeft || i == RearLeft;
    // The dot product of two unit vectors at right angles when upright gives the sine of the tilt,
    // hence asin. This works while the wheels have not rolled; spin would carry the wheel's own up
    // axis round with it.
    const float lean = glm::degrees(std::asin(glm::dot(up, car_right)));  // + leans towards the car's right
    EXPECT_NEAR(lean, left ? 4.0f : -4.0f, 0.05f) << i;
  }
  // Changed at run time, it shows at once.
  for (auto& w : controller_->wheel_colliders) w->camber_degrees = 2.0f;
  steps(1);
  const Vec3 up = controller_->wheel_transforms[FrontLeft]->transform().rotation() * kWorldUp;
  // Positive camber reverses the lean: +2 degrees tips the left wheel's top outwards, which reads
  // as -2 towards the car's right.
  EXPECT_NEAR(glm::degrees(std::asin(glm::dot(up, car_right))), -2.0f, 0.05f);
}

TEST_F(CarBuildTest, RaisingTheJointsConnectedAnchorRaisesTheShellAndItsColliderByAsMuch) {
  load_car();
  SceneObject* body = car_->find_descendant("Body");
  // Taken relative to the car, so that any settling of the chassis is not mistaken for movement of
  // the shell.
  const float shell_before = body->transform().position().y - position().y;
  body->get_component<ConfigurableJoint>()->connected_anchor.y += 0.06f;
  steps(1);
  EXPECT_NEAR(body->transform().position().y - position().y, shell_before + 0.06f, 1e-4f);
  seconds(1.0f);
  EXPECT_NEAR(position().y, 0.0f, 0.01f);  // the chassis itself stays on its wheels
  // The colliders went up with the shell: a parcel dropped on the roof lands on the raised roof.
  const CarDefinition d;
  SceneObject& parcel = engine_.create_object("Parcel");
  // Placed at the cabin's offset along the car, so that it falls on the cabin roof and not on the
  // lower body.
  parcel.transform().set_position(Vec3(0.0f, 2.5f, d.cabin_offset));
  parcel.add_component<RigidBody>().mass = 1.0f;
  parcel.add_component<BoxCollider>().size = Vec3(0.2f);
  seconds(1.5f);
  const float roof = d.ground_clearance + 0.06f + d.body_height + d.cabin_height;
  // The parcel is a 0.2 cube, so its centre comes to rest 0.1 above the roof. Had the colliders
  // stayed behind, it would lie 0.06 lower, well outside the tolerance.
  EXPECT_NEAR(parcel.transform().position().y, roof + 0.1f, 0.02f);
}

TEST_F(CarBuildTest, VisualWheelsSteerAndSpinWithTheSimulation) {
  load_car();
  drive(0.0f, 0.0f, 1.0f);
  seconds(1.0f);
  const Vec3 fl = controller_->wheel_transforms[FrontLeft]->transform().rotation() * kWorldForward;
  const Vec3 rl = controller_->wheel_transforms[RearLeft]->transform().rotation() * kWorldForward;
  EXPECT_GT(fl.x, 0.3f);  // turned right
  // The rear wheels do not steer, so their forward axis must have no sideways part.
  EXPECT_NEAR(rl.x, 0.0f, 1e-3f);
  drive(0.8f);
  seconds(2.0f);
  EXPECT_GT(controller_->wheel_colliders[RearLeft]->rpm(), 50.0f);
  EXPECT_TRUE(controller_->wheel_colliders[RearLeft]->grounded());
  const Quat a = controller_->wheel_transforms[RearLeft]->transform().rotation();
  steps(1);
  const Quat b = controller_->wheel_transforms[RearLeft]->transform().rotation();
  // The dot product of two unit quaternions is the cosine of half the angle between them, and abs
  // is needed because q and -q are the same rotation. Below 0.99999 means the wheel turned by more
  // than about half a degree in one step.
  EXPECT_LT(std::abs(glm::dot(a, b)), 0.99999f);  // still spinning
  // The engine sound's pitch follows the speed.
  EXPECT_NEAR(controller_->engine_sound->pitch, 0.8f + std::abs(speed()) / 30.0f, 0.05f);
}

TEST_F(CarBuildTest, VisualWheelsSitExactlyOnTheirWheelsWhileTheCarDrivesAndTurns) {
  load_car();
  drive(0.6f, 0.0f, 1.0f);
  for (int i = 0; i < 100; ++i) {
    steps(1);
    for (size_t w = 0; w < 4; ++w) {
      const WheelCollider& wheel = *controller_->wheel_colliders[w];
      const Transform& visual = controller_->wheel_transforms[w]->transform();
      // ASSERT ends the test at the first wheel that is off, and the message names wheel and step;
      // otherwise one lasting offset would be reported hundreds of times.
      ASSERT_NEAR(glm::length(visual.position() - wheel.world_position()), 0.0f, 1e-4f)
          << "wheel " << w << ", step " << i;
      ASSERT_NEAR(std::abs(glm::dot(visual.rotation(), wheel.world_rotation())), 1.0f, 1e-5f)
          << "wheel " << w << ", step " << i;
    }
  }
  // Shows that the car really moved; without it the loop could pass on wheels that merely stood
  // still.
  EXPECT_GT(glm::length(position()), 1.0f);
}

}  // namespace
}  // namespace engine::testing
