// What the car senses besides its own collisions: the sensing volume that makes the
// parking sensor beep near obstacles, and the brake step's emission map, which lights
// the tail lamps and not the paint.
#include <gtest/gtest.h>

#include <cmath>

#include "ContentFixture.h"
#include "content/GeneratedTextures.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/audio/AudioSource.h"
#include "game/play/VehicleBody.h"
#include "game/state/SaveData.h"
#include "physics/Collider.h"
#include "physics/LevelElement.h"
#include "physics/RigidBody.h"

namespace content::testing {
namespace {

using engine::Vec3;

TEST(CarSensing, EveryCarCarriesATriggerALittleLargerThanItsBody) {
  for (int n = 1; n <= 15; ++n) {
    SCOPED_TRACE("car" + std::to_string(n));
    ContentEngine ce;
    engine::SceneObject* car = ce.engine.instantiate("Cars/car" + std::to_string(n));
    ASSERT_NE(car, nullptr);
    const auto* volume = car->find_descendant("SensingVolume");
    ASSERT_NE(volume, nullptr);
    const auto* feel = volume->get_component<engine::BoxCollider>();
    ASSERT_NE(feel, nullptr);
    EXPECT_TRUE(feel->is_trigger);
    // The volume has to belong to the car's own rigid body, so that it travels with the car.
    EXPECT_EQ(volume->get_component_in_parent<engine::RigidBody>(), car->get_component<engine::RigidBody>());
    const auto* body = car->find_descendant("Body")->get_component<engine::BoxCollider>();
    // Axes 0 and 2 are width and length; height is left out. Sizes are full extents, so the margin
    // counts both sides together: a body 1.8 wide needs a volume between 2.2 and 2.8 wide.
    for (int axis : {0, 2}) {
      EXPECT_GT(feel->size[axis], body->size[axis] + 0.4f);
      EXPECT_LT(feel->size[axis], body->size[axis] + 1.0f);
    }
  }
}

// Car 1 at rest on a ground with a wall across its way and a failure zone beside it.
class ParkingSensor : public ::testing::Test {
 protected:
  void SetUp() override {
    // The game's flags are static and outlive a test, so a loss in an earlier one would otherwise
    // still be set here.
    game::SaveData::RESET();
    engine::LevelElement ground;
    ground.kind = engine::LevelElementKind::Plane;
    ground.name = "Ground";
    ground.tag = "hurdle";
    ground.size = Vec3(60.0f, 0.0f, 60.0f);
    engine::build_level_element(ce.engine, ground);
    car = ce.engine.instantiate("Cars/car1");
    ASSERT_NE(car, nullptr);
    car->transform().set_position(Vec3(0.0f, 0.3f, 0.0f));
    ce.engine.simulate(1.5f);
    body = car->get_component<game::VehicleBody>();
    rb = car->get_component<engine::RigidBody>();
    // Replaces the default with the real collider's half length, which place_front_at needs to put
    // the bumper in the right place.
    half_length = car->find_descendant("Body")->get_component<engine::BoxCollider>()->size.z * 0.5f;
  }
  void add_piece(const char* name, Vec3 at, Vec3 size, const char* tag = "Untagged", bool trigger = false) {
    engine::LevelElement e;
    e.name = name;
    e.tag = tag;
    e.position = at;
    e.size = size;
    e.trigger = trigger;
    engine::build_level_element(ce.engine, e);
  }
  // Places the car standing still with its front bumper `gap` metres short of z = `front`.
  void place_front_at(float front, float gap) {
    // Moves the car along z only, keeping its x, height and rotation. The car faces +z, so its
    // centre goes half a length behind the bumper: front 9.85, gap 0.15 and half length 2.3 give z
    // 7.4.
    const Vec3 p = car->transform().position();
    rb->teleport(Vec3(p.x, p.y, front - gap - half_length), car->transform().rotation());
    rb->set_velocity(Vec3(0.0f));
    // Gives the physics time to notice which pieces the volume now overlaps, since the teleport
    // alone runs no step.
    ce.engine.simulate(0.3f);
  }
  // The sound counts as on while its audio source is enabled.
  bool beeping() const { return body->sensorAduio->enabled(); }

  ContentEngine ce;
  engine::SceneObject* car = nullptr;
  game::VehicleBody* body = nullptr;
  engine::RigidBody* rb = nullptr;
  float half_length = 2.3f;
};

TEST_F(ParkingSensor, BeepsWhileAnObstacleIsCloseAndStopsWhenItLeaves) {
  // Centred at z 10 and 0.3 deep, the wall has its near face at 9.85, the front value used below.
  add_piece("Wall", Vec3(0.0f, 0.6f, 10.0f), Vec3(6.0f, 1.2f, 0.3f));
  EXPECT_FALSE(beeping());
  place_front_at(9.85f, 0.15f);  // inside the volume's reach, the body clear of the wall
  EXPECT_TRUE(beeping());
  EXPECT_FALSE(game::SaveData::is_game_failed);
  place_front_at(9.85f, 3.0f);
  EXPECT_FALSE(beeping());
}

TEST_F(ParkingSensor, NeitherTheBayNorAFailureZoneIsSensed) {
  // The near edge is at 10 - 0.25 = 9.75, and the top is at 0.13.
  add_piece("Finish", Vec3(0.0f, 0.065f, 10.0f), Vec3(0.8f, 0.13f, 0.5f), "Finish", true);
  add_piece("FailZone", Vec3(2.45f, 0.75f, 0.0f), Vec3(1.0f, 1.5f, 8.0f), "Fail", true);  // 0.2 m beside the body
  place_front_at(9.75f, 0.1f);  // the volume reaches over the finish, the probe does not
  EXPECT_FALSE(game::SaveData::is_game_completed);
  EXPECT_FALSE(game::SaveData::is_game_failed);
  EXPECT_FALSE(beeping());
}

TEST(CarLights, TheBodysEmissionMapLightsTheRearFaceAloneAndSomeOfIt) {
  ContentEngine ce;
  engine::SceneObject* car = ce.engine.instantiate("Cars/car1");
  ASSERT_NE(car, nullptr);
  auto* body = car->get_component<game::VehicleBody>();
  const auto map = body->BodyMaterial->texture("_EmissionMap");
  ASSERT_NE(map, nullptr);
  const auto& mesh = car->find_descendant("Body")->get_component<engine::MeshRenderer>()->mesh->geometry();
  // Turns a texture coordinate into a pixel and tests its red byte, the first of four. The clamp
  // matters at the edge: on a map 256 wide, 1.0 would give column 256, one past the last.
  auto lit = [&](engine::Vec2 uv) {
    const int x = std::clamp(static_cast<int>(uv.x * static_cast<float>(map->width)), 0, map->width - 1);
    const int y = std::clamp(static_cast<int>(uv.y * static_cast<float>(map->height)), 0, map->height - 1);
    return map->rgba[(static_cast<size_t>(y) * static_cast<size_t>(map->width) + static_cast<size_t>(x)) * 4] > 40;
  };
  int lit_rear = 0;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const auto& a = mesh.vertices[mesh.indices[i]];
    const auto& b = mesh.vertices[mesh.indices[i + 1]];
    const auto& c = mesh.vertices[mesh.indices[i + 2]];
    const float nz = (a.normal.z + b.normal.z + c.normal.z) / 3.0f;
    // Samples points inside the triangle: u and v weigh two corners and the rest goes to the
    // first. Starting at 0.05 keeps the samples off the edges, where a neighbouring part of the
    // map could be read.
    for (float u = 0.05f; u < 1.0f; u += 0.1f)
      for (float v = 0.05f; u + v < 1.0f; v += 0.1f)
        if (lit(a.uv * (1.0f - u - v) + b.uv * u + c.uv * v)) {
          // The rear faces -z, so a normal below -0.7 points within about 45 degrees of straight
          // back.
          EXPECT_LT(nz, -0.7f) << "a lit spot away from the rear face";
          ++lit_rear;
        }
  }
  // Without this a wholly dark map would pass, as the check in the loop runs only for lit samples.
  EXPECT_GT(lit_rear, 10);
}

}  // namespace
}  // namespace content::testing
