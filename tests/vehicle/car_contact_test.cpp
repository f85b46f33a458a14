// A built car against the level: collisions with walls, trigger spots entered and left,
// wheel rays that ignore triggers, and a frozen car that stays in its spot.
#include <gtest/gtest.h>

#include "vehicle/car_fixture.h"

namespace engine::testing {
namespace {

class CarContactTest : public CarFixture {
 protected:
  static LevelElement box(const char* name, Vec3 centre, Vec3 size, bool trigger = false) {
    LevelElement e;
    e.name = name;
    e.position = centre;
    e.size = size;
    e.trigger = trigger;
    return e;
  }
  void load_with(std::vector<LevelElement> elements) {
    load_car({}, [this, elements](Engine& e) {
      for (const auto& el : elements) build_level_element(e, el).add_component<ContactRecorder>();
      recorder_ = &car_->add_component<ContactRecorder>();
      e.find("Ground")->add_component<ContactRecorder>();
    });
  }
  ContactRecorder& rec(const char* name) { return *engine_.find(name)->get_component<ContactRecorder>(); }
  ContactRecorder* recorder_ = nullptr;
};

TEST_F(CarContactTest, DrivingIntoAWallReportsExactlyOneCollisionWithThePointOnTheWallsFace) {
  load_with({box("Wall", Vec3(0.0f, 0.75f, 8.0f), Vec3(3.0f, 1.5f, 1.0f))});
  drive(0.6f);
  seconds(4.0f);  // hits at about 15 km/h and keeps pushing
  EXPECT_LT(position().z, 7.5f - 2.3f + 0.05f);
  ASSERT_EQ(recorder_->count("collision_enter"), 1);
  EXPECT_EQ(recorder_->count("collision_exit"), 0);
  const Contact& c = recorder_->first("collision_enter")->contact;
  EXPECT_EQ(c.other_object->name(), "Wall");
  ASSERT_FALSE(c.points.empty());
  for (const ContactPoint& p : c.points) {
    EXPECT_NEAR(p.point.z, 7.5f, 0.03f);  // the wall's near face
    EXPECT_NEAR(p.normal.z, -1.0f, 0.01f);  // from the wall towards the car
    EXPECT_GT(p.point.y, 0.2f);  // the body's front, above the clearance
  }
  EXPECT_GT(c.relative_velocity.z, 2.0f);
  // The wall hears of the car's body shell, carried by the car.
  ASSERT_EQ(rec("Wall").count("collision_enter"), 1);
  const Contact& w = rec("Wall").first("collision_enter")->contact;
  EXPECT_EQ(w.other_object->name(), "Body");
  EXPECT_EQ(w.other_body_object.get(), car_);
  EXPECT_EQ(rec("Ground").events.size(), 0u);  // the wheels ride on rays, the body never touches down
}

TEST_F(CarContactTest, DrivingThroughATriggerEntersThenLeavesIt) {
  load_with({box("Gate", Vec3(0.0f, 1.0f, 8.0f), Vec3(4.0f, 2.0f, 1.0f), true)});
  drive(0.6f);
  seconds(5.0f);
  ASSERT_EQ(recorder_->events.size(), 2u);
  EXPECT_EQ(recorder_->events[0].kind, "trigger_enter");
  EXPECT_EQ(recorder_->events[0].other, "Gate");
  EXPECT_EQ(recorder_->events[1].kind, "trigger_exit");
  EXPECT_GT(position().z, 12.0f);  // never stopped by it
  const auto& gate = rec("Gate").events;
  ASSERT_EQ(gate.size(), 2u);
  EXPECT_EQ(gate[0].contact.other_body_object.get(), car_);
}

TEST_F(CarContactTest, OverlappingTriggersGiveTwoEnteredAndLeavingOneGivesOneLeft) {
  load_with({box("Lot", Vec3(0.0f, 1.0f, 10.0f), Vec3(6.0f, 2.0f, 12.0f), true),
             box("Bay", Vec3(0.0f, 1.0f, 7.0f), Vec3(3.0f, 2.0f, 2.0f), true)});
  drive(0.5f);
  until([&] { return position().z + 2.3f > 7.0f; }, 10.0f);  // front past the bay's middle
  EXPECT_EQ(recorder_->count("trigger_enter"), 2);
  until([&] { return position().z - 2.3f > 8.5f; }, 10.0f);  // rear past the bay, still in the lot
  EXPECT_EQ(recorder_->count("trigger_enter"), 2);
  EXPECT_EQ(recorder_->count("trigger_exit"), 1);
  EXPECT_EQ(recorder_->count("trigger_exit", "Bay"), 1);
}

TEST_F(CarContactTest, WheelRaysIgnoreTriggersSoACarStandsOnTheGroundInsideOne) {
  load_with({box("Spot", Vec3(0.0f, 0.25f, 0.0f), Vec3(3.0f, 0.5f, 6.0f), true)});
  seconds(1.0f);
  EXPECT_NEAR(position().y, 0.0f, 0.02f);
  EXPECT_EQ(recorder_->count("trigger_enter", "Spot"), 1);
}

TEST_F(CarContactTest, AFrozenCarStaysInsideItsTriggerAndAgainstItsWall) {
  load_with({box("Spot", Vec3(0.0f, 1.0f, 6.0f), Vec3(4.0f, 2.0f, 8.0f), true),
             box("Stop", Vec3(0.0f, 0.75f, 10.0f), Vec3(3.0f, 1.5f, 0.5f))});
  drive(0.4f);
  seconds(5.0f);
  ASSERT_EQ(recorder_->count("trigger_enter", "Spot"), 1);
  ASSERT_EQ(recorder_->count("collision_enter", "Stop"), 1);
  body_->set_kinematic(true);
  seconds(2.0f);
  EXPECT_EQ(recorder_->count("trigger_exit"), 0);
  EXPECT_EQ(recorder_->count("collision_exit"), 0);
}

}  // namespace
}  // namespace engine::testing
