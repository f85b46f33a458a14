// The car in play wears what the store holds for the selected car: camber, ride height
// with the lowered centre of mass, spoiler, rims and sensor, 0.0125 s after its first
// frame, on the real car templates; bad stored values are clamped with a log line.
#include <functional>
#include <limits>
#include <string>
#include <variant>

#include "CustomsFixture.h"
#include "content/ContentTemplates.h"
#include "game/customs/CarCustoms.h"
#include "game/customs/CustomsAppliedToCar.h"
#include "physics/ConfigurableJoint.h"

namespace game::testing {
namespace {

class CustomsAppliedTest : public GamePlayTest {
 protected:
  void SetUp() override {
    GamePlayTest::SetUp();
    content::register_content_templates(*engine_);  // the real levels and cars
  }

 public:
  // Level 1 with car `car`, its first frame and the one after, when the dressing has run.
  void play(int car) {
    start(1, car);
    frame();
  }
  engine::CarController& controller() { return *car().get_component<engine::CarController>(); }
  float camber(engine::WheelIndex w) { return controller().wheel_colliders[w]->camber_degrees; }
  float anchor() { return car().get_component_in_children<engine::ConfigurableJoint>()->connected_anchor.y; }
  float center_of_mass() { return controller().center_of_mass->transform().local_position().y; }
  int spoiler() { return shown_child(*car().find_descendant("Spoilers")); }
  int rim() { return shown_rim(controller()); }
  bool sensor() { return car().find_descendant("ParkingSensor")->active_self(); }
};

TEST_F(CustomsAppliedTest, ACarNeverCustomisedPlaysAsItsTemplateBuiltIt) {
  play(0);
  for (auto w : {engine::FrontLeft, engine::FrontRight, engine::RearLeft, engine::RearRight}) EXPECT_EQ(camber(w), 0.0f);
  EXPECT_FLOAT_EQ(anchor(), -0.025f);
  EXPECT_FLOAT_EQ(center_of_mass(), -0.15f);
  EXPECT_EQ(spoiler(), 0);
  EXPECT_EQ(rim(), 0);
  EXPECT_FALSE(sensor());
}

TEST_F(CustomsAppliedTest, TheStoredChoicesDressTheCarOneFrameAfterItsFirst) {
  const int car_index = 3;
  store_->set_int("Vehicle3frontCamber", 7);
  store_->set_int("Vehicle3rearCamber", -4);
  store_->set_float("Vehicle3dropLevel", -0.05f);
  store_->set_int("Vehicle3spoiler", 2);
  store_->set_int("Vehicle3rim", 3);
  store_->set_int("Vehicle3sensor", 1);
  start(1, car_index);
  // 0.0125 s after the first frame: not yet.
  EXPECT_EQ(camber(engine::FrontLeft), 0.0f);
  EXPECT_EQ(spoiler(), -1);
  frame();
  EXPECT_EQ(camber(engine::FrontLeft), 7.0f);
  EXPECT_EQ(camber(engine::FrontRight), 7.0f);
  EXPECT_EQ(camber(engine::RearLeft), -4.0f);
  EXPECT_EQ(camber(engine::RearRight), -4.0f);
  EXPECT_FLOAT_EQ(anchor(), -0.05f);
  EXPECT_FLOAT_EQ(center_of_mass(), -0.3f);
  EXPECT_EQ(spoiler(), 2);
  EXPECT_EQ(rim(), 3);
  EXPECT_TRUE(sensor());
  // Dressed once: the car keeps its looks, and drives off with the lowered body.
  simulate(1.0f);
  EXPECT_EQ(rim(), 3);
  EXPECT_FLOAT_EQ(anchor(), -0.05f);
}

TEST_F(CustomsAppliedTest, ASensorBoughtForAnotherCarDoesNotShow) {
  store_->set_int("Vehicle2sensor", 1);
  play(0);
  EXPECT_FALSE(sensor());
}

TEST_F(CustomsAppliedTest, BadStoredValuesAreClampedToTheNearestChoiceWithALogLine) {
  using Value = std::variant<int, float, std::string>;
  struct Case {
    const char* why;
    std::string item;
    Value stored;
    std::function<float(CustomsAppliedTest&)> read;
    float expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"a spoiler beyond the car's four", "spoiler", 9, [](auto& t) { return float(t.spoiler()); }, 3},
      {"a negative rim", "rim", -2, [](auto& t) { return float(t.rim()); }, 0},
      {"a camber past the slider's end", "frontCamber", 45, [](auto& t) { return t.camber(engine::FrontLeft); }, 10},
      {"a camber stored as a float", "rearCamber", 7.9f, [](auto& t) { return t.camber(engine::RearLeft); }, 7},
      {"a ride height above the slider", "dropLevel", 0.05f, [](auto& t) { return t.anchor(); }, 0.0f},
      {"a ride height below the slider", "dropLevel", -0.2f, [](auto& t) { return t.anchor(); }, -0.055f},
      {"an infinite ride height", "dropLevel", inf, [](auto& t) { return t.anchor(); }, -0.025f},
      {"a ride height as a text", "dropLevel", std::string("low"), [](auto& t) { return t.anchor(); }, -0.025f},
      {"a ride height as an integer", "dropLevel", 0, [](auto& t) { return t.anchor(); }, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    store_->remove_all();
    const std::string key = "Vehicle0" + c.item;
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, int>) store_->set_int(key, v);
          if constexpr (std::is_same_v<T, float>) store_->set_float(key, v);
          if constexpr (std::is_same_v<T, std::string>) store_->set_string(key, v);
        },
        c.stored);
    engine::LogCapture log;
    play(0);
    EXPECT_FLOAT_EQ(c.read(*this), c.expected);
    EXPECT_TRUE(log.contains("\"" + key + "\"")) << log.all();
  }
}

TEST(CenterOfMassHeight, GoesDownSixTimesAsFarAsTheBodyWithinMinusOneAndZero) {
  struct Case {
    float drop_level, expected;
  };
  const Case cases[] = {
      {-0.025f, -0.15f},  // never customised
      {0.05f, 0.0f},      // above the body's rest: held at 0
      {-0.2f, -1.0f},     // far below: held at -1
      {-0.05f, -0.3f},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(center_of_mass_height(c.drop_level), c.expected) << c.drop_level;
}

}  // namespace
}  // namespace game::testing
