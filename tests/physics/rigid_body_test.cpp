// Rigid bodies in the world: falling and resting, transform sync, centre of mass,
// compound shapes from child colliders, kinematic freezing, teleports, scene loads.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "physics/ConfigurableJoint.h"
#include "physics/PhysicsFixture.h"

namespace engine::testing {
namespace {

using RigidBodyTest = PhysicsFixture;

// The ground box is 1 m thick with its centre at -0.5, so its top is at 0 and a 1 m cube lying on
// a face has its centre at 0.5. The drop of 2.5 m takes about 0.7 s, which leaves more than 2 s to
// settle.
TEST_F(RigidBodyTest, ABoxFallsOntoTheGroundAndRestsOnItsFace) {
  SceneObject* box = nullptr;
  // The builder captures the local pointer by reference and has run by the time load() returns, so
  // the pointer can be used from the next line on.
  load([&](Engine&) {
    ground();
    box = &body_box("Box", Vec3(0.0f, 3.0f, 0.0f), Vec3(1.0f));
  });
  seconds(3.0f);
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(box->transform().position().x, 0.0f, 0.01f);
  EXPECT_LT(glm::length(box->get_component<RigidBody>()->velocity()), 0.05f);
  // The counts are split by kind: a collider without a RigidBody, like the ground, is a static and
  // not a body.
  EXPECT_EQ(physics_->body_count(), 1);
  EXPECT_EQ(physics_->static_count(), 1);
}

TEST_F(RigidBodyTest, TheObjectOriginFollowsTheBodyAroundAnOffsetCentreOfMass) {
  SceneObject* box = nullptr;
  load([&](Engine&) {
    box = &body_box("Box", Vec3(0.0f, 10.0f, 0.0f), Vec3(1.0f));
    // With gravity and angular damping off, nothing but the spin moves the object, so the centre
    // can be expected to stay where it is and the speed to hold at 1 rad/s.
    box->get_component<RigidBody>()->use_gravity = false;
    box->get_component<RigidBody>()->angular_damping = 0.0f;
  });
  auto* rb = box->get_component<RigidBody>();
  rb->set_center_of_mass(Vec3(1.0f, 0.0f, 0.0f));
  steps(1);
  // The world position of the centre is taken before the spin starts and serves as the fixed point
  // for the later checks.
  const Vec3 com_world = box->transform().transform_point(Vec3(1.0f, 0.0f, 0.0f));
  rb->set_angular_velocity(Vec3(0.0f, 1.0f, 0.0f));
  seconds(1.5f);
  // Spinning about the centre of mass: the origin circles it at 1 m and the centre stays put.
  const Vec3 origin = box->transform().position();
  EXPECT_NEAR(glm::length(origin - com_world), 1.0f, 0.01f);
  // Guards against a body that does not turn at all, which would pass the distance check above.
  // After 1.5 rad on a 1 m circle the origin is 2 x sin(0.75), about 1.36 m, from its start.
  EXPECT_GT(glm::length(origin - Vec3(0.0f, 10.0f, 0.0f)), 0.5f);
  EXPECT_NEAR(glm::length(box->transform().transform_point(Vec3(1.0f, 0.0f, 0.0f)) - com_world), 0.0f, 0.01f);
  // The origin's velocity is the spin about the centre: |w| * 1 m.
  EXPECT_NEAR(glm::length(rb->velocity()), 1.0f, 0.02f);
}

TEST_F(RigidBodyTest, CollidersOnChildObjectsFormOneBodyThatRestsOnBothFeet) {
  SceneObject* body = nullptr;
  load([&](Engine& e) {
    ground();
    // The bench has a RigidBody but no collider of its own, so its whole shape comes from the two
    // child objects.
    body = &e.create_object("Bench");
    body->transform().set_position(Vec3(0.0f, 1.0f, 0.0f));
    body->add_component<RigidBody>().mass = 20.0f;
    for (float x : {-2.0f, 2.0f}) {
      SceneObject& foot = e.create_object(x < 0 ? "LeftFoot" : "RightFoot", body);
      foot.transform().set_local_position(Vec3(x, 0.0f, 0.0f));
      // A foot is a 0.4 m cube level with the bench's origin, so the origin comes to rest at half
      // of that, 0.2 m above the ground.
      foot.add_component<BoxCollider>().size = Vec3(0.4f);
    }
  });
  seconds(3.0f);
  // With only one foot it would tip over; with both it stands level on them.
  EXPECT_NEAR(body->transform().position().y, 0.2f, 0.02f);
  EXPECT_NEAR(glm::dot(body->transform().up(), kWorldUp), 1.0f, 1e-3f);
  EXPECT_NEAR(body->transform().position().x, 0.0f, 0.02f);
}

TEST_F(RigidBodyTest, SetKinematicFreezesTheBodyAtOnceAndReleasingItLetsItFallAgain) {
  SceneObject* box = nullptr;
  load([&](Engine&) {
    ground();
    box = &body_box("Box", Vec3(0.0f, 10.0f, 0.0f), Vec3(1.0f));
  });
  auto* rb = box->get_component<RigidBody>();
  seconds(0.5f);
  // Half a second of free fall gives about -4.9 m/s and a drop of some 1.2 m, so the box is moving
  // fast and still high in the air when it is frozen.
  ASSERT_LT(rb->velocity().y, -3.0f);
  rb->set_kinematic(true);
  // Checked before any further step: the freeze clears the velocity within the call and does not
  // wait for the simulation.
  EXPECT_EQ(glm::length(rb->velocity()), 0.0f);
  const float held = box->transform().position().y;
  seconds(1.0f);
  EXPECT_FLOAT_EQ(box->transform().position().y, held);
  rb->set_kinematic(false);
  // The fall restarts from rest, since the old speed was cleared: 0.3 s gives about 0.44 m, above
  // the 0.3 m asked for below.
  seconds(0.3f);
  EXPECT_LT(box->transform().position().y, held - 0.3f);
}

TEST_F(RigidBodyTest, TeleportAndMovingTheObjectByCodeBothPlaceTheBody) {
  SceneObject* box = nullptr;
  load([&](Engine&) {
    ground();
    box = &body_box("Box", Vec3(0.0f, 0.5f, 0.0f), Vec3(1.0f));
  });
  auto* rb = box->get_component<RigidBody>();
  seconds(0.5f);
  rb->teleport(Vec3(5.0f, 0.5f, 0.0f), Quat(1, 0, 0, 0));
  // teleport() writes the object's transform at once, so the exact place can be read before the
  // next step.
  EXPECT_EQ(box->transform().position(), Vec3(5.0f, 0.5f, 0.0f));
  seconds(0.5f);
  EXPECT_NEAR(box->transform().position().x, 5.0f, 0.01f);
  // The second way in: the transform alone is changed, and the body has to take the new place
  // over. If it did not, the sync from body to object would pull the box back to x = 5.
  box->transform().set_position(Vec3(-5.0f, 0.5f, 3.0f));
  seconds(0.5f);
  EXPECT_NEAR(box->transform().position().x, -5.0f, 0.01f);
  EXPECT_NEAR(box->transform().position().z, 3.0f, 0.01f);
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
}

TEST_F(RigidBodyTest, AKinematicBodyFollowsItsObjectAndPushesDynamicBodies) {
  SceneObject* pusher = nullptr;
  SceneObject* box = nullptr;
  load([&](Engine&) {
    ground();
    pusher = &body_box("Pusher", Vec3(-3.0f, 0.5f, 0.0f), Vec3(1.0f));
    pusher->get_component<RigidBody>()->set_kinematic(true);
    box = &body_box("Box", Vec3(0.0f, 0.5f, 0.0f), Vec3(1.0f));
  });
  // The pusher advances 150 x 0.04 = 6 m, from -3 to 3, at 2 m/s. It goes in small moves with a
  // step after each, so it meets the box and shoves it along instead of jumping past.
  for (int i = 0; i < 150; ++i) {
    pusher->transform().set_position(pusher->transform().position() + Vec3(0.04f, 0.0f, 0.0f));
    steps(1);
  }
  EXPECT_NEAR(pusher->transform().position().x, 3.0f, 1e-3f);
  // The pusher's front face ends at x = 3.5, so a box that was really pushed has its centre beyond
  // that.
  EXPECT_GT(box->transform().position().x, 3.5f);
}

TEST_F(RigidBodyTest, ForcesAndImpulsesMoveTheBody) {
  SceneObject* box = nullptr;
  load([&](Engine&) {
    box = &body_box("Box", Vec3(0.0f, 10.0f, 0.0f), Vec3(1.0f), 2.0f);
    box->get_component<RigidBody>()->use_gravity = false;
  });
  auto* rb = box->get_component<RigidBody>();
  rb->add_impulse(Vec3(4.0f, 0.0f, 0.0f));  // 2 kg: 2 m/s
  // No step has run yet, so an impulse has to change the velocity immediately: 4 / 2 kg = 2 m/s.
  EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);
  for (int i = 0; i < 50; ++i) {
    // A force acts for one step and has to be given again before each: 2 N on 2 kg for 50 steps of
    // 1/50 s adds up to 1 m/s. If it stayed on between steps, the repeated calls would pile up to
    // far more.
    rb->add_force(Vec3(0.0f, 0.0f, 2.0f));  // 1 m/s^2 for 1 s
    steps(1);
  }
  EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-3f);
  EXPECT_NEAR(box->transform().position().y, 10.0f, 1e-4f);
}

TEST_F(RigidBodyTest, LoadingAnotherSceneReplacesTheWorldAndKeptBodiesJoinTheNewOne) {
  SceneObject* kept = nullptr;
  // The build order is set here directly because load() knows a single scene, and this test needs
  // a second one to move to.
  engine_.set_build_order({SceneDefinition{"A",
                                           [&](Engine&) {
                                             ground();
                                             body_box("Crate", Vec3(0.0f, 0.5f, 0.0f), Vec3(1.0f));
                                             kept = &body_box("Kept", Vec3(3.0f, 5.0f, 0.0f), Vec3(1.0f));
                                           }},
                           SceneDefinition{"B", [&](Engine&) { ground(); }}});
  engine_.load_scene_now(0);
  // Has to be marked before the second load, which would otherwise remove the object along with
  // scene A.
  kept->keep_across_loads();
  steps(5);
  EXPECT_EQ(physics_->body_count(), 2);
  engine_.load_scene_now(1);
  steps(1);
  // Of the two bodies in scene A the crate is gone and the kept one has joined the new world. The
  // static count of 1 shows that the first ground was removed and not added to.
  EXPECT_EQ(physics_->body_count(), 1);
  EXPECT_EQ(physics_->static_count(), 1);
  seconds(3.0f);
  EXPECT_NEAR(kept->transform().position().y, 0.5f, 0.02f);  // landed on scene B's ground
}

TEST_F(RigidBodyTest, ABodyWithAnInvalidMassIsLoggedAndSimulatedWithOneKilogram) {
  // Created before the scene is built, so the message is caught whether it is logged during the
  // build or in a later step.
  LogCapture logs;
  SceneObject* box = nullptr;
  load([&](Engine&) { box = &body_box("Box", Vec3(0.0f, 2.0f, 0.0f), Vec3(1.0f), -3.0f); });
  steps(5);
  EXPECT_TRUE(logs.contains("RigidBody.mass must be > 0, got -3"));
  // There is no ground here, so any drop below the start height shows that the body is still
  // simulated after its mass was rejected.
  EXPECT_LT(box->transform().position().y, 2.0f);
}

TEST_F(RigidBodyTest, TheJointCarriesItsObjectAtTheConnectedAnchorAndFollowsChangesToIt) {
  SceneObject* car = nullptr;
  SceneObject* shell = nullptr;
  load([&](Engine& e) {
    car = &e.create_object("Car");
    car->transform().set_position(Vec3(1.0f, 2.0f, 3.0f));
    car->transform().set_rotation(angle_axis_degrees(90.0f, kWorldUp));
    auto& rb = car->add_component<RigidBody>();
    rb.use_gravity = false;
    car->add_component<BoxCollider>();
    shell = &e.create_object("Shell", car);
    auto& j = shell->add_component<ConfigurableJoint>();
    j.connected_body = rb.ref<RigidBody>();
    // The shell sits at the car's origin plus the rotated difference of the two anchors. That is
    // (0, 0.4, 1), which the quarter turn makes (1, 0.4, 0), and added to (1, 2, 3) it gives (2,
    // 2.4, 3).
    j.connected_anchor = Vec3(0.0f, 0.5f, 1.0f);
    j.anchor = Vec3(0.0f, 0.1f, 0.0f);
  });
  steps(1);
  // Rotated 90 degrees about up: local +z points along world +x.
  EXPECT_NEAR(glm::length(shell->transform().position() - Vec3(2.0f, 2.4f, 3.0f)), 0.0f, 1e-4f);
  // The anchor is changed on the live joint without rebuilding it, and the next step has to use
  // it: 2.4 + 0.25 = 2.65.
  shell->get_component<ConfigurableJoint>()->connected_anchor.y += 0.25f;
  steps(1);
  EXPECT_NEAR(shell->transform().position().y, 2.65f, 1e-4f);
}

// The joint's three ways to place: on its own unscaled parent (the place is set in the parent's
// frame, exactly, so the parent body's compound never sees its child move), on a scaled parent
// and on a body elsewhere (both through the world pose).
TEST_F(RigidBodyTest, TheJointHoldsItsPlaceOnATurningCarrierWhereverTheCarrierIs) {
  struct Case {
    const char* name;
    bool carrier_is_parent;
    float parent_scale;
  } cases[] = {
      {"own parent", true, 1.0f},
      {"scaled parent", true, 2.0f},
      {"a body elsewhere", false, 1.0f},
  };
  const Vec3 connected_anchor(0.0f, 0.5f, 1.0f), anchor(0.0f, 0.1f, 0.0f);
  for (const Case& c : cases) {
    SceneObject* car = nullptr;
    SceneObject* shell = nullptr;
    load([&](Engine& e) {
      car = &e.create_object("Car");
      car->transform().set_position(Vec3(1.0f, 2.0f, 3.0f));
      car->transform().set_local_scale(Vec3(c.parent_scale));
      auto& rb = car->add_component<RigidBody>();
      rb.use_gravity = false;
      rb.angular_damping = 0.0f;
      car->add_component<BoxCollider>();
      SceneObject& holder = c.carrier_is_parent ? *car : e.create_object("Holder");
      shell = &e.create_object("Shell", &holder);
      shell->add_component<BoxCollider>().size = Vec3(0.5f);
      auto& j = shell->add_component<ConfigurableJoint>();
      j.connected_body = rb.ref<RigidBody>();
      j.connected_anchor = connected_anchor;
      j.anchor = anchor;
    });
    // A spin about two axes tilts the carrier as well as turning it, so an offset that was rotated
    // about up alone would drift away from the expected place.
    car->get_component<RigidBody>()->set_angular_velocity(Vec3(0.3f, 1.5f, 0.0f));
    car->get_component<RigidBody>()->set_velocity(Vec3(2.0f, 0.0f, -1.0f));
    for (int i = 0; i < 100; ++i) {
      steps(1);
      const Quat q = car->transform().rotation();
      // The scale is left out on purpose: under a parent scaled by 2 the shell still belongs at
      // the unscaled offset (0, 0.4, 1), which there means a local position of (0, 0.2, 0.5).
      const Vec3 want = car->transform().position() + q * (connected_anchor - anchor);
      ASSERT_NEAR(glm::length(shell->transform().position() - want), 0.0f, 1e-4f) << c.name << ", step " << i;
      // The absolute value accepts q and -q alike, as both describe the same rotation.
      ASSERT_NEAR(std::abs(glm::dot(shell->transform().rotation(), q)), 1.0f, 1e-5f) << c.name << ", step " << i;
      // The exact comparison holds for the unscaled parent alone, where the place is written in
      // the parent's frame. The two ways through the world pose pick up rounding and are held to
      // the tolerances above.
      if (c.carrier_is_parent && c.parent_scale == 1.0f) {
        ASSERT_EQ(shell->transform().local_position(), connected_anchor - anchor) << c.name << ", step " << i;
        ASSERT_EQ(shell->transform().local_rotation(), Quat(1.0f, 0.0f, 0.0f, 0.0f)) << c.name << ", step " << i;
      }
    }
  }
}

// A body's child collider moved by code (its object, or its centre) moves that part of the body.
TEST_F(RigidBodyTest, AChildColliderMovedByCodeCarriesItsPartOfTheBodyIntoATrigger) {
  struct Case {
    const char* name;
    bool move_centre;  // else the child object
  } cases[] = {{"child object moved", false}, {"collider centre moved", true}};
  for (const Case& c : cases) {
    SceneObject* arm = nullptr;
    ContactRecorder* zone = nullptr;
    load([&](Engine& e) {
      SceneObject& body = e.create_object("Body");
      auto& rb = body.add_component<RigidBody>();
      rb.use_gravity = false;
      body.add_component<BoxCollider>().size = Vec3(0.5f);
      arm = &e.create_object("Arm", &body);
      // The arm's box spans x from 1.75 to 2.25, well clear of the zone at 4.5 to 5.5. With
      // gravity off the body stays at the origin, so the zone can be reached by moving the arm
      // alone.
      arm->transform().set_local_position(Vec3(2.0f, 0.0f, 0.0f));
      arm->add_component<BoxCollider>().size = Vec3(0.5f);
      zone = &static_box("Zone", Vec3(5.0f, 0.0f, 0.0f), Vec3(1.0f), true).add_component<ContactRecorder>();
    });
    steps(3);
    ASSERT_EQ(zone->count("trigger_enter"), 0) << c.name;
    // Both ways bring the box to the same x. The collider's centre is relative to the arm, which
    // stays at 2, so reaching 5 takes a centre of 3.
    auto reach = [&](float x) {
      if (c.move_centre)
        arm->get_component<BoxCollider>()->center = Vec3(x - 2.0f, 0.0f, 0.0f);
      else
        arm->transform().set_local_position(Vec3(x, 0.0f, 0.0f));
    };
    reach(5.0f);
    steps(2);
    // Exactly one event is asked for, so a moved collider that entered the zone again on the
    // second step would fail as well.
    EXPECT_EQ(zone->count("trigger_enter"), 1) << c.name;
    reach(2.0f);
    steps(2);
    EXPECT_EQ(zone->count("trigger_exit"), 1) << c.name;
  }
}

}  // namespace
}  // namespace engine::testing
