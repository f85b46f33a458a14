// Stars for a won level: the score of known final poses and times, the best kept per
// level in the store (never lowered, repaired when tampered with), shown on the won
// panel, and written only together with the level's unlock, even when the game is
// killed at any frame between the decision and the save.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "GamePlayFixture.h"
#include "game/play/ParkStars.h"
#include "game/state/LevelStars.h"

namespace game::testing {
namespace {

using engine::Vec3;

TEST(ParkStars, KnownParksScoreFromThreeStarsCentredAndStraightToOneAtTheLimits) {
  const float ref = 20.0f;
  struct Case {
    float offset_m, angle_deg, seconds;
    int stars;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 20.0f, 3},   // centred, straight, as quick as the autopilot
      {0.2f, 4.0f, 30.0f, 3},   // every measure at its good limit
      {0.0f, 0.0f, 80.0f, 2},   // a perfect park, four times as slow
      {0.3f, 4.0f, 30.0f, 3},   // one measure fair
      {0.3f, 8.0f, 30.0f, 2},   // two fair
      {0.5f, 0.0f, 20.0f, 2},   // far off the line, but straight and quick
      {0.4f, 10.0f, 50.0f, 2},  // every measure at its fair limit
      {0.5f, 20.0f, 20.0f, 1},  // across the bay
      {0.5f, 30.0f, 60.0f, 1},  // at the limits of a win: the probe at the trigger's edge, askew, slow
  };
  for (const Case& c : cases)
    EXPECT_EQ(park_stars({c.offset_m, c.angle_deg, c.seconds}, ref), c.stars)
        << c.offset_m << " m, " << c.angle_deg << " degrees, " << c.seconds << " s";
  // With no reference time the time counts as good.
  EXPECT_EQ(park_stars({0.3f, 4.0f, 500.0f}, 0.0f), 3);
}

TEST(ParkStars, TheOffsetIsAcrossTheBaysLineAndTheAngleTakesEitherWayIn) {
  engine::Engine e;
  e.set_build_order({{"Test", [](engine::Engine&) {}}});
  e.load_scene_now(0);
  auto& bay = e.create_object("Finish");
  bay.transform().set_position(Vec3(10.0f, 0.0f, 5.0f));
  bay.transform().set_rotation(engine::euler_degrees(Vec3(0.0f, 90.0f, 0.0f)));  // the bay's line runs along x
  auto& car = e.create_object("Car");
  struct Case {
    Vec3 at;
    float yaw;
    float offset, angle;
  };
  const Case cases[] = {
      {{10.0f, 0.5f, 5.0f}, 90.0f, 0.0f, 0.0f},   // nose in, on the centre
      {{10.4f, 0.5f, 5.0f}, 270.0f, 0.0f, 0.0f},  // backed in, along the line: no offset
      {{10.0f, 0.5f, 5.3f}, 95.0f, 0.3f, 5.0f},   // beside the line, turned a little
      {{9.6f, 0.5f, 4.8f}, 260.0f, 0.2f, 10.0f},
  };
  for (const Case& c : cases) {
    car.transform().set_position(c.at);
    car.transform().set_rotation(engine::euler_degrees(Vec3(0.0f, c.yaw, 0.0f)));
    const ParkMeasure m = measure_park(car.transform(), bay.transform(), 12.0f);
    EXPECT_NEAR(m.offset_m, c.offset, 1e-3f) << c.yaw;
    EXPECT_NEAR(m.angle_deg, c.angle, 1e-2f) << c.yaw;
    EXPECT_EQ(m.seconds, 12.0f);
  }
}

class LevelStarsTest : public GamePlayTest {
 protected:
  // Puts the car on the test level's finish trigger: on its centre facing along it, or
  // across it (a one-star park: far off the line and askew).
  void park(bool well) {
    engine::SceneObject& finish = level_object("Finish");
    const Vec3 at = finish.transform().position() + (well ? Vec3(0.0f) : Vec3(1.5f, 0.0f, 0.0f));
    const engine::Quat facing = engine::euler_degrees(Vec3(0.0f, well ? 0.0f : 40.0f, 0.0f));
    car().transform().set_position_and_rotation(at, facing);
    body().on_trigger_enter(trigger_contact(finish));
  }
  // Wins level 12 with that park and runs until its coins are paid.
  void win_level_12(bool well) {
    start(12);
    park(well);
    ASSERT_TRUE(run_until([this] { return gm().coins_paid(); }, 10.0f));
  }
  int stored_stars(int level) {
    auto disk = engine::KeyValueStore::open(store_file());
    return disk->get_int(stars_key(level), 0);
  }
};

TEST_F(LevelStarsTest, TheWonPanelLightsTheStarsEarnedAndTheSummaryHasThem) {
  for (bool well : {true, false}) {
    win_level_12(well);
    const int stars = well ? 3 : 1;
    EXPECT_EQ(body().stars, stars);
    EXPECT_EQ(run().stars, stars);
    ASSERT_EQ(gm().StarImages.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      const engine::Vec4 color = gm().StarImages[static_cast<size_t>(i)]->get_component<engine::Image>()->color;
      EXPECT_EQ(color.w == 1.0f, i < stars) << "star " << i + 1 << " of " << stars;
    }
  }
}

TEST_F(LevelStarsTest, TheBestIsKeptAcrossAWorseReplayAndRaisedByABetterOne) {
  store_->set_int(levels_unlocked_key, 11);
  win_level_12(false);
  EXPECT_EQ(stored_stars(12), 1);
  win_level_12(true);
  EXPECT_EQ(stored_stars(12), 3);
  win_level_12(false);
  EXPECT_EQ(stored_stars(12), 3);
  EXPECT_EQ(best_stars(*store_, 12), 3);
  EXPECT_EQ(total_stars(*store_, 500), 3);
}

TEST_F(LevelStarsTest, StoredStarsOutOfRangeOrOfAnotherTypeAreClampedOrDroppedWithOneLineEach) {
  store_->set_int(stars_key(1), 7);
  store_->set_int(stars_key(2), -2);
  store_->set_float(stars_key(3), 2.0f);
  store_->set_string(stars_key(4), "3");
  store_->set_string(stars_key(5), "lots");
  store_->set_float(stars_key(6), 1.5f);
  store_->set_int(stars_key(7), 2);
  engine::LogCapture log;
  SaveData::repair_stored_values(15);
  EXPECT_EQ(log.count("LevelStars: "), 6);
  EXPECT_EQ(store_->get_int(stars_key(1), -1), 3);
  EXPECT_EQ(store_->get_int(stars_key(2), -1), 0);
  EXPECT_EQ(store_->get_int(stars_key(3), -1), 2);
  EXPECT_EQ(store_->get_int(stars_key(4), -1), 3);
  EXPECT_FALSE(store_->has(stars_key(5)));
  EXPECT_FALSE(store_->has(stars_key(6)));
  EXPECT_EQ(store_->get_int(stars_key(7), -1), 2);
  EXPECT_EQ(total_stars(*store_, 500), 3 + 0 + 2 + 3 + 2);
  // Read before any repair, a bad value counts as none.
  store_->set_string(stars_key(8), "2");
  EXPECT_EQ(best_stars(*store_, 8), 0);
}

class LevelStarsCrashTest : public LevelStarsTest {
 protected:
  // The child drives this many frames before it parks and wins.
  static constexpr int kDecisionFrame = 30;
  // Level 12 won with three stars from level 11 after kDecisionFrame frames; after `frames`
  // frames in all the child tells the parent and waits for its kill.
  [[noreturn]] void child(const std::filesystem::path& file, int frames, int fd) {
    auto store = std::shared_ptr<engine::KeyValueStore>(engine::KeyValueStore::open(file));
    engine_->set_store(store);
    store->set_int(levels_unlocked_key, 11);
    store->save();
    start(12);
    for (int i = 0; i < frames; ++i) {
      if (i == kDecisionFrame) park(true);
      frame();
    }
    const char byte = 'K';
    if (write(fd, &byte, 1) != 1) _exit(2);
    for (;;) pause();
  }
};

TEST_F(LevelStarsCrashTest, AKillBetweenTheDecisionAndTheSaveNeverLeavesStarsWithoutTheUnlock) {
  int with_stars = 0, without = 0;
  // From before the decision to well after the coins are counted (2 s hand-over, 1 s, the 2 s count).
  for (int frames = 0; frames <= 390; frames += 12) {
    SCOPED_TRACE("killed after " + std::to_string(frames) + " frames");
    const std::filesystem::path file = data_dir() / ("kill-" + std::to_string(frames) + ".sqlite3");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      child(file, frames, fds[1]);
    }
    close(fds[1]);
    char byte = 0;
    const bool reached = read(fds[0], &byte, 1) == 1;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    ASSERT_TRUE(reached) << "the child ended before its kill point";

    auto disk = engine::KeyValueStore::open(file);
    const int stars = disk->get_int(stars_key(12), 0);
    if (stars > 0) {
      EXPECT_EQ(stars, 3);
      EXPECT_EQ(disk->get_int(levels_unlocked_key, 0), 12) << "stars on disk without the unlock";
      ++with_stars;
    } else {
      ++without;
    }
  }
  // The kills landed on both sides of the save.
  EXPECT_GT(with_stars, 0);
  EXPECT_GT(without, 0);
}

}  // namespace
}  // namespace game::testing
