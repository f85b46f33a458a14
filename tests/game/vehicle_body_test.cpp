// The car body: the finish, failure-zone, hurdle and collision rules, what each
// outcome does to the car, the sounds and the camera, the blinking obstacle, the
// hand-over two seconds later, the sensor and the brake and reverse glows.
#include <algorithm>
#include <cmath>
#include <string>

#include "GamePlayFixture.h"
#include "vehicle/CameraRig.h"

namespace game::testing {
namespace {

using engine::Vec3;

// The accessors look their component up anew on each call and dereference it without a check, so
// start() must have built a level first. In tests that call start() once per case they reach the
// car of the current round, where a reference kept from an earlier round might not.
class VehicleBodyTest : public GamePlayTest {
 protected:
  engine::RigidBody& rigid_body() { return *car().get_component<engine::RigidBody>(); }
  engine::CarController& controller() { return *car().get_component<engine::CarController>(); }
  engine::CameraRig& rig() { return *gm()._camera->parent()->get_component<engine::CameraRig>(); }
  engine::AudioSource& manager_source() { return *gm().object().get_component<engine::AudioSource>(); }
  bool sensor_on() { return body().sensorAduio->enabled(); }
  // Compares the clip pointers, so it finds a one-shot of this very clip object and not one of
  // another clip with the same sound.
  bool one_shot_of(const std::shared_ptr<engine::AudioClip>& clip) {
    for (const auto& s : manager_source().one_shots())
      if (s.clip == clip) return true;
    return false;
  }
};

TEST_F(VehicleBodyTest, OnItsFirstFrameTheCarStartsItsEngineWithTheSensorSilent) {
  start();
  EXPECT_TRUE(controller().engine_running());
  EXPECT_FALSE(sensor_on());
  // The blink begins from this material: in the blinking test further down the wall still has its
  // own material right after the hit and the alert one 0.3 s later.
  EXPECT_EQ(body().ChangeableMaterial, gm().alert_material);
}

TEST_F(VehicleBodyTest, EnteringTheFinishWinsAndFreezesTheCar) {
  start();
  // The contact is handed straight to the handler and no frame runs before the checks, so each
  // effect below has to happen within this one call.
  body().on_trigger_enter(trigger_contact(level_object("Finish")));
  EXPECT_TRUE(SaveData::is_game_completed);
  EXPECT_FALSE(SaveData::is_game_failed);
  EXPECT_EQ(gm().GameOver_Text->text, "LEVEL COMPLETE");
  EXPECT_TRUE(gm().GameOver_Text->object().active_self());
  EXPECT_TRUE(rigid_body().is_kinematic());
  EXPECT_FALSE(controller().engine_running());
  EXPECT_FALSE(rig().rig_enabled);
  EXPECT_FALSE(shown(gm()._HUD));
  EXPECT_TRUE(one_shot_of(gm().CompleteClip));
  EXPECT_TRUE(siren().audio->is_paused());
  EXPECT_FALSE(gm().isFailed);
}

// The lot reaches 40 m from the origin on each side, so 39.5 is still on it while 40.5 and -41 are
// off. The height of -1.5 lies under the surface at 0 and loses even in the middle of the lot.
TEST_F(VehicleBodyTest, ACarThatLeavesTheLotLosesAsATouchDoes) {
  struct Case {
    const char* what;
    Vec3 at;  // where the car body is put (the test lot: 80 m square round the origin, surface at 0)
    bool lost;
  };
  const Case cases[] = {
      {"on the lot", {10.0f, 0.5f, 10.0f}, false},
      {"its middle just inside the edge", {39.5f, 0.5f, 0.0f}, false},
      {"past the side edge", {40.5f, 0.5f, 0.0f}, true},
      {"past the back edge", {0.0f, 0.5f, -41.0f}, true},
      {"below the surface", {0.0f, -1.5f, 0.0f}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    rigid_body().teleport(c.at, engine::Quat());
    rigid_body().set_kinematic(true);  // held there for the check
    frame();
    EXPECT_EQ(SaveData::is_game_failed, c.lost);
    if (!c.lost) continue;
    EXPECT_EQ(gm().GameOver_Text->text, "LEVEL FAILED");
    // The hand-over comes 2 s after the loss and the panel 0.25 s after that, so 2.5 s covers the
    // 2.25 s needed.
    simulate(2.5f);  // and the lost panel follows as after any loss
    EXPECT_TRUE(shown(gm()._level_fail_panel));
  }
}

TEST_F(VehicleBodyTest, EnteringAFailureZoneLosesAndLetsTheCarRollOn) {
  start();
  // Read before the trigger, because the car is not frozen by this loss and would move in later
  // frames. With no frame in between, the stored point can be compared exactly.
  const Vec3 where = car().transform().position();
  body().on_trigger_enter(trigger_contact(level_object("Fail")));
  EXPECT_TRUE(SaveData::is_game_failed);
  EXPECT_EQ(gm().GameOver_Text->text, "LEVEL FAILED");
  EXPECT_TRUE(gm().isFailed);
  EXPECT_FALSE(rigid_body().is_kinematic());
  EXPECT_FALSE(controller().engine_running());
  EXPECT_FALSE(rig().rig_enabled);
  EXPECT_FALSE(shown(gm()._HUD));
  EXPECT_TRUE(one_shot_of(gm().failClip));
  EXPECT_EQ(body().vec, where);
  // The car's sources must be stopped outright: a paused one fails here too, while the siren after
  // a win is expected to be paused.
  for (auto* s : car_sources()) EXPECT_FALSE(s->is_playing() || s->is_paused()) << s->object().name();
}

TEST_F(VehicleBodyTest, TouchingAHurdleNeverEndsTheLevel) {
  start();
  body().on_collision_enter(contact_with(level_object("Bump")));
  body().on_collision_enter(contact_with(level_object("Ground")));
  // Longer than the 2.25 s that a loss needs to bring up its panel, so a loss that took effect
  // late would also show here.
  simulate(3.0f);
  EXPECT_FALSE(SaveData::is_game_failed);
  EXPECT_TRUE(shown(gm()._HUD));
}

TEST_F(VehicleBodyTest, TheFirstCollisionWithAnythingElseLosesAtTheContactPoint) {
  start();
  engine::LogCapture log;
  const Vec3 point{-19.0f, 1.2f, -20.2f};
  // This loss records the contact point in vec, whereas a failure zone records the car's own
  // position. It also freezes the car, which a failure zone does not.
  body().on_collision_enter(contact_with(level_object("Wall"), point));
  EXPECT_TRUE(SaveData::is_game_failed);
  EXPECT_EQ(gm().GameOver_Text->text, "LEVEL FAILED");
  EXPECT_EQ(body().Current_blinkObject.get(), &level_object("Wall"));
  // The obstacle's own material is kept at the moment of the hit, since the blinking needs it to
  // switch back from the alert material.
  EXPECT_EQ(body().Non_blinkingMat, wall_material);
  EXPECT_EQ(body().vec, point);
  EXPECT_TRUE(rigid_body().is_kinematic());
  EXPECT_FALSE(controller().engine_running());
  EXPECT_FALSE(gm().isFailed);  // a collision loss leaves the flag for failure zones alone
  EXPECT_FALSE(shown(gm()._HUD));
  EXPECT_TRUE(one_shot_of(gm().failClip));
  EXPECT_TRUE(log.contains("vibrate"));

  // A second collision changes nothing.
  auto& bump = level_object("Bump");
  // As a hurdle the bump would be ignored anyway. Without its tag the contact is one that would
  // lose the level, so it is the earlier loss that keeps the first obstacle and point in place.
  bump.set_tag("Untagged");
  body().on_collision_enter(contact_with(bump, Vec3(5.0f)));
  EXPECT_EQ(body().Current_blinkObject.get(), &level_object("Wall"));
  EXPECT_EQ(body().vec, point);
}

TEST_F(VehicleBodyTest, TheObstacleThatWasHitBlinksUntilTheLostPanelHidesTheCar) {
  start();
  auto& wall = level_object("Wall");
  auto* renderer = wall.get_component<engine::MeshRenderer>();
  body().on_collision_enter(contact_with(wall));
  EXPECT_EQ(renderer->shared_material(), wall_material);
  // The samples fall at 0.3, 0.55 and 0.8 s, each a little after a swap at 0.25, 0.5 and 0.75 s,
  // so small differences in frame timing do not change which material is seen.
  simulate(0.3f);
  EXPECT_EQ(renderer->shared_material(), gm().alert_material);
  simulate(0.25f);
  EXPECT_EQ(renderer->shared_material(), wall_material);
  simulate(0.25f);
  EXPECT_EQ(renderer->shared_material(), gm().alert_material);
  // 2 s after the hit the lost panel follows 0.25 s later and hides the car.
  simulate(2.0f);
  ASSERT_TRUE(shown(gm()._level_fail_panel));
  // The blinking may end on either material, so the test takes whichever is there once the car is
  // hidden instead of naming one.
  auto last = renderer->shared_material();
  simulate(1.0f);
  EXPECT_EQ(renderer->shared_material(), last);
}

// The sensor column shows how the rules fall through. Finish and failure zones decide an open
// level and leave the sensor silent. Once the level is decided they count as ordinary volumes, so
// the finish after a win switches the sensor on. Another player car does neither.
TEST_F(VehicleBodyTest, TriggerRulesTakeTheFirstThatApplies) {
  struct Case {
    const char* what;
    const char* tag;
    bool won_before, lost_before;
    bool won, lost, sensor;
  };
  const Case cases[] = {
      {"finish", "Finish", false, false, true, false, false},
      {"failure zone", "Fail", false, false, false, true, false},
      {"another volume", "Untagged", false, false, false, false, true},
      {"a cone's volume", "Cone", false, false, false, false, true},
      {"another player car", "Player", false, false, false, false, false},
      {"the finish again after the win", "Finish", true, false, true, false, true},
      {"a failure zone after a loss", "Fail", false, true, false, true, true},
      {"the finish after a loss", "Finish", false, true, false, true, true},    // a lost level stays lost
      {"a failure zone after the win", "Fail", true, false, true, false, true},  // a won level stays won
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    // The earlier result is set through the flags alone, without playing it out, so the car has
    // not been frozen by it when the trigger arrives.
    SaveData::is_game_completed = c.won_before;
    SaveData::is_game_failed = c.lost_before;
    auto& volume = engine_->create_object("Volume");
    volume.set_tag(c.tag);
    body().on_trigger_enter(trigger_contact(volume));
    EXPECT_EQ(SaveData::is_game_completed, c.won);
    EXPECT_EQ(SaveData::is_game_failed, c.lost);
    EXPECT_EQ(sensor_on(), c.sensor);
    // The freeze belongs to the call that wins. For the finish entered again, won is true but so
    // is won_before, so the car is expected to stay dynamic.
    EXPECT_EQ(rigid_body().is_kinematic(), c.won && !c.won_before);
  }
}

TEST_F(VehicleBodyTest, ACollisionAfterTheWinDoesNotLoseTheLevel) {
  start();
  body().on_trigger_enter(trigger_contact(level_object("Finish")));
  // The contact is delivered by hand, as the win has already frozen the car. The first result
  // stands, whichever kind of event follows it.
  body().on_collision_enter(contact_with(level_object("Wall")));
  EXPECT_TRUE(SaveData::is_game_completed);
  EXPECT_FALSE(SaveData::is_game_failed);
}

// The sensor is a plain on or off state and keeps no count of the volumes entered: two entries
// followed by one exit leave it silent.
TEST_F(VehicleBodyTest, LeavingAnyVolumeSilencesTheSensor) {
  start();
  auto& a = engine_->create_object("ConeZone");
  auto& b = engine_->create_object("WallZone");
  body().on_trigger_enter(trigger_contact(a));
  body().on_trigger_enter(trigger_contact(b));
  EXPECT_TRUE(sensor_on());
  body().on_trigger_exit(trigger_contact(a));  // still inside b
  EXPECT_FALSE(sensor_on());
}

// ---------------------------------------------------------------- hand-over

TEST_F(VehicleBodyTest, WithNoAdvertTheWonPanelFollowsAQuarterSecondAfterTheHandOver) {
  with_ads = true;
  // Level 11 is not a multiple of five, so the rating prompt stays out of the way of the advert
  // and panel steps.
  start(11);
  body().on_trigger_enter(trigger_contact(level_object("Finish")));
  // The steps bracket the timeline: 1.9 s is just before the hand-over at 2 s, 2.1 s just after
  // it, and 2.4 s is past the panel's time of 2.25 s.
  simulate(1.9f);
  EXPECT_EQ(_ads_manager::InterstitalRequested, 0);
  simulate(0.2f);  // _completed has run
  EXPECT_EQ(_ads_manager::InterstitalRequested, 1);
  EXPECT_FALSE(shown(gm()._level_complete_panel));
  simulate(0.3f);
  EXPECT_TRUE(shown(gm()._level_complete_panel));
  EXPECT_FALSE(gm().GameOver_Text->object().active_self());
}

TEST_F(VehicleBodyTest, ALoadedAdvertComesBetweenTheWinAndTheWonPanel) {
  struct Case {
    const char* what;
    bool first_loaded, second_ready;
    int first_shows;
    bool second_left_ready;
  };
  // When both networks have an advert the first one is shown and the second keeps its own, so its
  // ready flag stays true. When the second has to step in, its flag is used up and the first
  // network's count stays at 0.
  const Case cases[] = {
      {"first network", true, false, 1, false},
      {"first network before the second", true, true, 1, true},
      {"second network", false, true, 0, false},
  };
  with_ads = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The counter is carried over from round to round, so it is cleared to count the shows of this
    // case alone.
    interstitial->shows = 0;
    interstitial->loaded = c.first_loaded;
    start(11);
    ads()._showAd = c.second_ready;
    body().on_trigger_enter(trigger_contact(level_object("Finish")));
    // Without an advert the panel would be up after 2.25 s. Its absence after 3 s shows that the
    // advert holds it back until MissionComplete is called.
    simulate(3.0f);
    EXPECT_TRUE(SaveData::is_complete_ad);
    EXPECT_EQ(interstitial->shows, c.first_shows);
    EXPECT_EQ(ads()._showAd, c.second_left_ready);
    EXPECT_FALSE(shown(gm()._level_complete_panel));
    gm().MissionComplete(0.025f);  // the service, once the advert has closed
    simulate(0.1f);
    EXPECT_TRUE(shown(gm()._level_complete_panel));
  }
}

TEST_F(VehicleBodyTest, EveryFifthLevelWhileUnratedAsksForARatingInsteadOfAnAdvert) {
  struct Case {
    int level;
    bool rated;
    bool prompt;
  };
  // Levels 10 and 15 divide by five and prompt while unrated. A rated level 10 and an unrated
  // level 11 each miss one of the two conditions and get the advert.
  const Case cases[] = {{10, false, true}, {15, false, true}, {10, true, false}, {11, false, false}};
  with_ads = true;
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + (c.rated ? " rated" : " unrated"));
    interstitial->shows = 0;
    // An advert is ready in each case, so a show count of 0 means that the prompt took its place
    // and not that there was nothing to show.
    interstitial->loaded = true;
    // The stored rating outlives a round: the third case writes it, and the fourth needs it
    // removed again to count as unrated.
    if (c.rated)
      store_->set_int("rate", 1);
    else
      store_->remove("rate");
    start(c.level);
    body().on_trigger_enter(trigger_contact(level_object("Finish")));
    // This is after the hand-over at 2 s but before 2.25 s, so with the prompt the won panel is
    // already up at the hand-over, without the usual quarter-second wait.
    simulate(2.1f);
    EXPECT_EQ(shown(gm().rateUsPanel), c.prompt);
    EXPECT_EQ(interstitial->shows, c.prompt ? 0 : 1);
    EXPECT_EQ(shown(gm()._level_complete_panel), c.prompt);
  }
}

TEST_F(VehicleBodyTest, AfterALossTheFailureAdvertOrTheLostPanelFollows) {
  with_ads = true;
  start();
  interstitial->loaded = true;
  body().on_trigger_enter(trigger_contact(level_object("Fail")));
  simulate(2.5f);
  EXPECT_TRUE(SaveData::is_fail_ad);
  EXPECT_EQ(interstitial->shows, 1);
  EXPECT_FALSE(shown(gm()._level_fail_panel));
  gm().MissionFail(0.025f);
  simulate(0.1f);
  EXPECT_TRUE(shown(gm()._level_fail_panel));

  // The second round covers a loss with no advert loaded. The test does not clear the loaded flag
  // itself; it relies on the first round's advert no longer being available.
  start();
  body().on_trigger_enter(trigger_contact(level_object("Fail")));
  simulate(2.1f);
  EXPECT_FALSE(SaveData::is_fail_ad);
  EXPECT_EQ(_ads_manager::InterstitalRequested, 1);
  simulate(0.3f);
  EXPECT_TRUE(shown(gm()._level_fail_panel));
}

TEST_F(VehicleBodyTest, HidingTheCarEndsItsPendingHandOver) {
  start();
  body().on_trigger_enter(trigger_contact(level_object("Finish")));
  // Hidden well before the 2 s are over, the car takes its waiting hand-over with it. Code that
  // hides the car early therefore also gives up the panel that would have followed.
  car().set_active(false);
  simulate(3.0f);
  EXPECT_FALSE(shown(gm()._level_complete_panel));
}

// ---------------------------------------------------------------- cameras

TEST_F(VehicleBodyTest, AfterAFailureZoneTheCameraRisesBesideThePointOfFailureAndLooksAtIt) {
  start();
  body().on_trigger_enter(trigger_contact(level_object("Fail")));
  const Vec3 failed_at = body().vec;
  const Vec3 goal = failed_at + Vec3(2.0f, 7.5f, 2.0f);
  engine::Transform& pivot = gm()._camera->transform();
  // Each frame closes 2 x frame time of the remaining way.
  const Vec3 p0 = pivot.position();
  frame();
  const Vec3 expected = p0 + (goal - p0) * (2.0f * kFrame);
  EXPECT_LT(glm::length(pivot.position() - expected), 1e-3f);
  const float d0 = glm::length(goal - p0);
  simulate(2.0f);  // the lost panel hides the car soon after, which ends the shot
  // Closing 2 x dt of the way each frame leaves about e^-4, or 0.018, of the distance after 2 s,
  // which is inside the bound of 0.03.
  EXPECT_LT(glm::length(goal - pivot.position()), 0.03f * d0);
  // A dot product of 0.9999 between unit vectors allows an aiming error of about 0.8 degrees.
  EXPECT_GT(glm::dot(pivot.forward(), glm::normalize(failed_at - pivot.position())), 0.9999f);
}

// The w of the relative rotation is the cosine of half its angle, so a turn of 0.75 degrees gives
// cos(0.375 degrees), about 0.99998. The absolute value is needed because q and -q are the same
// rotation, and the cap at 1 because rounding above it would make acos return NaN.
float turn_degrees(const engine::Quat& from, const engine::Quat& to) {
  const engine::Quat d = to * glm::inverse(from);
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(d.w))));
}

TEST_F(VehicleBodyTest, AfterTheWinTheCameraCirclesTheCarThreeQuartersOfADegreeEveryFrame) {
  start();
  body().on_trigger_enter(trigger_contact(level_object("Finish")));
  engine::Transform& pivot = gm()._camera->transform();
  // Two transforms share the shot: the pivot travels and aims at the car, while the turn is
  // measured on its child's local rotation.
  engine::SceneObject& camera = gm()._camera->child(0);
  const Vec3 c = car().transform().position();
  const Vec3 goal = c + Vec3(0.0f, 5.0f, -5.0f);
  // Two frame times tell the rules apart. The turn is 0.75 degrees per frame at both, while the
  // approach closes a share of the way equal to dt, half the rate used after a failure zone. The
  // 20 frames take 0.5 s, so they end well before the hand-over.
  for (float dt : {1.0f / 60.0f, 1.0f / 30.0f}) {
    for (int i = 0; i < 10; ++i) {
      const engine::Quat before = camera.transform().local_rotation();
      const Vec3 p0 = pivot.position();
      frame(dt);
      EXPECT_NEAR(turn_degrees(before, camera.transform().local_rotation()), 0.75f, 0.02f) << "frame time " << dt;
      EXPECT_LT(glm::length(pivot.position() - (p0 + (goal - p0) * dt)), 1e-3f);
      EXPECT_GT(glm::dot(pivot.forward(), glm::normalize(c - pivot.position())), 0.9999f);
    }
  }
}

// ---------------------------------------------------------------- lights

TEST_F(VehicleBodyTest, TheBrakeLightsTheGlowAndTheBodyAndReleasingItTurnsBothOff) {
  start();
  simulate(1.0f);  // settle on the ground
  // The car has to be rolling first: the input that brakes a moving car drives it backwards from a
  // standstill, as the reverse test below uses it.
  controller().set_driver_override(engine::DriveInput{1.0f, 0.0f, 0.0f});
  simulate(1.0f);
  controller().set_driver_override(engine::DriveInput{0.0f, 1.0f, 0.0f});
  ASSERT_TRUE(run_until([this] { return controller().brake_input() > 0.0f; }, 1.0f));
  // The wait ends on the controller's value. One more frame gives the body its turn to carry that
  // value over to the glow and the material.
  frame();
  EXPECT_TRUE(body().brakeFlare->active_self());
  EXPECT_TRUE(body().BodyMaterial->is_keyword_enabled("_EMISSION"));
  controller().set_driver_override(engine::DriveInput{});
  ASSERT_TRUE(run_until([this] { return controller().brake_input() == 0.0f; }, 1.0f));
  frame();
  EXPECT_FALSE(body().brakeFlare->active_self());
  EXPECT_FALSE(body().BodyMaterial->is_keyword_enabled("_EMISSION"));
}

TEST_F(VehicleBodyTest, DrivingBackwardsShowsTheReverseGlow) {
  start();
  simulate(1.0f);
  EXPECT_FALSE(body().reverseFlare->active_self());
  controller().set_driver_override(engine::DriveInput{0.0f, 1.0f, 0.0f});  // held at a standstill: reverse
  ASSERT_TRUE(run_until([this] { return controller().direction() == -1; }, 3.0f));
  frame();
  EXPECT_TRUE(body().reverseFlare->active_self());
}

// ---------------------------------------------------------------- with the physics world

TEST_F(VehicleBodyTest, TheCarLandsOnHarmlessGroundAndWinsWhenPlacedInTheBay) {
  start();
  // Lets the car drop onto the ground through real contacts, which the other tests mostly bypass
  // by calling the handlers themselves.
  simulate(2.0f);
  ASSERT_FALSE(SaveData::is_game_failed) << "the landing counted as a collision";
  const Vec3 bay = level_object("Finish").transform().position();
  rigid_body().teleport(Vec3(bay.x, 0.6f, bay.z), car().transform().rotation());
  ASSERT_TRUE(run_until([] { return SaveData::is_game_completed; }, 1.0f));
  EXPECT_FALSE(SaveData::is_game_failed);
}

TEST_F(VehicleBodyTest, DrivingIntoAWallLosesTheLevel) {
  start();
  simulate(2.0f);
  const Vec3 wall = level_object("Wall").transform().position();
  // The car starts 3.5 m short of the wall's centre with the identity rotation, facing +z. At 6
  // m/s it covers that in under 0.6 s, well within the limit of 2 s.
  rigid_body().teleport(Vec3(wall.x, 0.6f, wall.z - 3.5f), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  rigid_body().set_velocity(Vec3(0.0f, 0.0f, 6.0f));
  ASSERT_TRUE(run_until([] { return SaveData::is_game_failed; }, 2.0f));
  // Leaving the lot loses as well, so the recorded obstacle is what shows that the wall caused
  // this loss.
  EXPECT_EQ(body().Current_blinkObject.get(), &level_object("Wall"));
}

}  // namespace
}  // namespace game::testing
