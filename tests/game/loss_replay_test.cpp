// The replay of a loss: the recording keeps the latest seconds and ends on the pose of
// the loss, WATCH plays it back on the car with its physics off and ends on that same
// pose, a loss on the first frame still replays what there is, SKIP returns to the lost
// panel; and the lost panel names what was touched.
#include <string>

#include "GamePlayFixture.h"
#include "engine/ui/Text.h"
#include "game/play/LossReplay.h"
#include "game/play/Obstacle.h"
#include "game/play/PoseRecording.h"

namespace game::testing {
namespace {

using engine::Vec3;

TEST(PoseRecording, AFullBufferKeepsTheLatestSecondsAndSamplesBetweenThem) {
  PoseRecording r(1, 2.0f, 10.0f);  // two seconds at ten samples a second
  for (int i = 0; i <= 100; ++i) {
    const Pose p{Vec3(static_cast<float>(i), 0.0f, 0.0f)};
    r.record(i * 0.05f, std::span<const Pose>(&p, 1));  // twenty a second: every other one is kept
  }
  EXPECT_EQ(r.size(), r.capacity());
  EXPECT_FLOAT_EQ(r.last_time(), 5.0f);
  EXPECT_NEAR(r.first_time(), 3.0f, 1e-4f);
  std::vector<Pose> out;
  r.sample(4.05f, out);
  EXPECT_NEAR(out[0].position.x, 81.0f, 1e-3f);
  r.sample(99.0f, out);
  EXPECT_EQ(out[0].position.x, 100.0f);
  // The moment of a loss is kept however soon it follows the last sample.
  const Pose loss{Vec3(-1.0f)};
  r.record(5.01f, std::span<const Pose>(&loss, 1), true);
  EXPECT_EQ(r.poses_at(r.size() - 1)[0], loss);
}

// The same places, and the same turns but for the rounding of a quaternion set again.
void expect_same_poses(const std::vector<Pose>& actual, const std::vector<Pose>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].position, expected[i].position) << "part " << i;
    EXPECT_GT(std::abs(glm::dot(actual[i].rotation, expected[i].rotation)), 1.0f - 1e-6f) << "part " << i;
  }
}

class LossReplayTest : public GamePlayTest {
 protected:
  LossReplay& replay() { return *gm().object().get_component<LossReplay>(); }
  // Drives forward for `seconds`.
  void drive(float seconds) {
    engine_->input().set_key(engine::Key::Up, true);
    simulate(seconds);
    engine_->input().set_key(engine::Key::Up, false);
  }
  // Runs until the lost panel shows, then WATCH, then until the replay holds its last moment.
  void watch_to_the_end() {
    ASSERT_TRUE(run_until([this] { return shown(gm()._level_fail_panel); }, 10.0f));
    ASSERT_TRUE(click("watch"));
    frame();
    ASSERT_TRUE(replay().playing());
    ASSERT_TRUE(run_until([this] { return replay().playback_time() >= replay().recording().last_time(); }, 20.0f));
    frame();
  }
};

TEST_F(LossReplayTest, TheReplayEndsOnThePoseOfTheLossAndShowsWhatWasTouched) {
  start();
  drive(2.0f);
  engine::SceneObject& wall = level_object("Wall");
  const Vec3 front = car().transform().transform_point(Vec3(0.0f, 0.5f, 2.1f));
  body().on_collision_enter(contact_with(wall, front));
  const std::vector<Pose> at_loss = replay().current_poses();
  EXPECT_EQ(run().touched, "obstacle");  // the fixture's wall carries no kind
  ASSERT_FALSE(replay().recording().empty());
  EXPECT_GT(replay().recording().last_time() - replay().recording().first_time(), 1.9f);
  const auto last = replay().recording().poses_at(replay().recording().size() - 1);
  EXPECT_EQ(std::vector<Pose>(last.begin(), last.end()), at_loss);

  ASSERT_TRUE(run_until([this] { return shown(gm()._level_fail_panel); }, 10.0f));
  const auto wall_material = wall.get_component<engine::MeshRenderer>()->shared_material();
  watch_to_the_end();
  EXPECT_FALSE(shown(gm()._level_fail_panel));
  EXPECT_TRUE(shown(replay().ReplayPanel));
  EXPECT_TRUE(shown(gm()._vehicles));
  EXPECT_FALSE(car().get_component<engine::RigidBody>()->enabled());
  expect_same_poses(replay().current_poses(), at_loss);
  // The touched piece in the warning material, a marker on the front bumper.
  EXPECT_EQ(wall.get_component<engine::MeshRenderer>()->shared_material(), gm().alert_material);
  engine::SceneObject* marker = car().find_descendant("ReplayMarker");
  ASSERT_NE(marker, nullptr);
  EXPECT_GT(marker->transform().local_position().z, 1.5f);
  // The camera looks at the touch from beside it.
  const engine::Transform& pivot = gm()._camera->transform();
  const Vec3 to_touch = glm::normalize(front - pivot.position());
  EXPECT_GT(glm::dot(pivot.forward(), to_touch), 0.95f);

  ASSERT_TRUE(click("replay_again"));
  frame();
  EXPECT_LT(replay().playback_time(), replay().recording().last_time() - 1.0f);
  ASSERT_TRUE(click("replay_skip"));
  frame();
  EXPECT_FALSE(replay().playing());
  EXPECT_TRUE(shown(gm()._level_fail_panel));
  EXPECT_FALSE(shown(replay().ReplayPanel));
  EXPECT_FALSE(shown(gm()._vehicles));
  EXPECT_EQ(wall.get_component<engine::MeshRenderer>()->shared_material(), wall_material);
  EXPECT_EQ(car().find_descendant("ReplayMarker"), nullptr);
}

TEST_F(LossReplayTest, AZoneLossReplaysToWhereTheCarEnteredNotWhereItRolledTo) {
  start();
  drive(1.5f);
  body().on_trigger_enter(trigger_contact(level_object("Fail")));
  const std::vector<Pose> at_loss = replay().current_poses();
  watch_to_the_end();
  expect_same_poses(replay().current_poses(), at_loss);
  EXPECT_EQ(body().loss_cause.part.empty(), false);
}

TEST_F(LossReplayTest, ALossOnTheFirstFrameStillReplaysWhatThereIs) {
  start();
  body().on_collision_enter(contact_with(level_object("Wall")));
  EXPECT_GE(replay().recording().size(), 1u);
  const std::vector<Pose> at_loss = replay().current_poses();
  watch_to_the_end();
  expect_same_poses(replay().current_poses(), at_loss);
  press_back();  // Escape ends the replay as SKIP does
  EXPECT_FALSE(replay().playing());
  EXPECT_TRUE(shown(gm()._level_fail_panel));
}

TEST_F(LossReplayTest, WithTheKeyboardTheFocusStartsOnSkipAndEnterReturnsToTheLostPanel) {
  start();
  body().on_collision_enter(contact_with(level_object("Wall")));
  watch_to_the_end();
  engine_->input().set_key(engine::Key::Enter, true);
  frame();
  engine_->input().set_key(engine::Key::Enter, false);
  frame();
  EXPECT_FALSE(replay().playing());
  EXPECT_TRUE(shown(gm()._level_fail_panel));
}

TEST_F(LossReplayTest, TheLostPanelNamesThePieceAndThePart) {
  start();
  engine::SceneObject& wall = level_object("Wall");
  wall.add_component<Obstacle>().kind = "parked car";
  const Vec3 rear = car().transform().transform_point(Vec3(0.1f, 0.5f, -2.1f));
  body().on_collision_enter(contact_with(wall, rear));
  ASSERT_TRUE(run_until([this] { return shown(gm()._level_fail_panel); }, 10.0f));
  EXPECT_EQ(gm().FailReason->text, "You touched a parked car with the rear bumper.");
  EXPECT_EQ(run().touched, "parked car");
}

TEST_F(LossReplayTest, AWinKeepsNoReplayToWatch) {
  start();
  body().on_trigger_enter(trigger_contact(level_object("Finish")));
  replay().Watch();
  EXPECT_FALSE(replay().playing());
}

}  // namespace
}  // namespace game::testing
