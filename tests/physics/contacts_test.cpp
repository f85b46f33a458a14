// Contact events after the step: collisions entered and left with their points, triggers
// entered and left, who receives them, and callbacks that change the receivers.
#include <gtest/gtest.h>

#include "physics/ContactTracker.h"
#include "physics/PhysicsFixture.h"

namespace engine::testing {
namespace {

// Checks which enter and exit events the physics step delivers when box bodies meet solid geometry
// and triggers. Each test builds its scene through load, which fills in the test's object
// pointers, so they are null until it returns. The test then runs a timed number of 0.02 s steps
// and reads what the recorders stored. Bodies from mover keep a constant velocity, so their
// position at any moment is start plus velocity times time, and the chosen durations depend on
// that. The parameterised test at the end uses the recorder's on_event hook to change the receiver
// while events are still being delivered.
class ContactsTest : public PhysicsFixture {
 protected:
  // A box body without gravity moving at `v`, with a recorder.
  SceneObject& mover(std::string name, Vec3 at, Vec3 v) {
    SceneObject& o = body_box(std::move(name), at, Vec3(1.0f));
    auto* rb = o.get_component<RigidBody>();
    // Gravity and damping would both bend the straight, even motion: the timed checks need 4 m/s
    // to stay 0.08 m per step.
    rb->use_gravity = false;
    rb->linear_damping = 0.0f;
    rb->set_velocity(v);
    o.add_component<ContactRecorder>();
    return o;
  }
  // The object must already carry a ContactRecorder, because the result of the lookup is
  // dereferenced without a check.
  static ContactRecorder& rec(SceneObject* o) { return *o->get_component<ContactRecorder>(); }
};

TEST_F(ContactsTest, AFallingBoxEntersTheGroundOnceWithPointsOnTheOtherSurfaceAndNormalsTowardsTheReceiver) {
  SceneObject *box = nullptr, *floor = nullptr;
  load([&](Engine&) {
    floor = &ground();
    floor->add_component<ContactRecorder>();
    box = &body_box("Box", Vec3(0.0f, 2.0f, 0.0f), Vec3(1.0f));
    box->add_component<ContactRecorder>();
  });
  // Two seconds is 100 steps, long enough to land and rest, so a count of one also shows that a
  // lasting contact is not reported again.
  seconds(2.0f);
  ASSERT_EQ(rec(box).count("collision_enter"), 1);
  EXPECT_EQ(rec(box).count("collision_exit"), 0);
  const Contact& c = rec(box).first("collision_enter")->contact;
  EXPECT_EQ(c.other_object.get(), floor);
  EXPECT_EQ(c.other_body_object.get(), floor);  // static: the collider's own object
  EXPECT_EQ(c.other_collider.get(), floor->get_component<BoxCollider>());
  ASSERT_FALSE(c.points.empty());
  for (const ContactPoint& p : c.points) {
    EXPECT_NEAR(p.point.y, 0.0f, 0.02f);  // on the ground's top face
    EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);  // from the ground towards the box
    EXPECT_LE(p.separation, ContactTracker::kReleaseDistance);
  }
  // The velocity is the receiver's relative to the other side: negative for the falling box here,
  // positive for the ground below.
  EXPECT_LT(c.relative_velocity.y, -4.0f);  // fell about 1.5 m

  ASSERT_EQ(rec(floor).count("collision_enter", "Box"), 1);
  const Contact& g = rec(floor).first("collision_enter")->contact;
  ASSERT_FALSE(g.points.empty());
  for (const ContactPoint& p : g.points) {
    // On the box's bottom face, which had sunk into the ground by the separation.
    EXPECT_NEAR(p.point.y, p.separation, 0.005f);
    EXPECT_NEAR(p.normal.y, -1.0f, 1e-3f);
  }
  EXPECT_GT(g.relative_velocity.y, 4.0f);

  // The jump separates the pair without any motion in between; a single step must be enough for
  // both sides to hear the exit.
  box->get_component<RigidBody>()->teleport(Vec3(0.0f, 5.0f, 0.0f), Quat(1, 0, 0, 0));
  steps(1);
  EXPECT_EQ(rec(box).count("collision_exit", "Ground"), 1);
  EXPECT_EQ(rec(floor).count("collision_exit", "Box"), 1);
}

TEST_F(ContactsTest, ABodyPassesThroughATriggerEnteringThenLeavingItWithoutBeingSlowed) {
  SceneObject *box = nullptr, *gate = nullptr;
  load([&](Engine&) {
    gate = &static_box("Gate", Vec3(0.0f, 5.0f, 0.0f), Vec3(2.0f, 2.0f, 0.5f), true);
    gate->add_component<ContactRecorder>();
    // The box's front starts at z=-3.5 and meets the gate's near face at -0.25 after about 0.81 s;
    // its back clears 0.25 after about 1.19 s. Both events therefore fall inside the two seconds.
    box = &mover("Box", Vec3(0.0f, 5.0f, -4.0f), Vec3(0.0f, 0.0f, 4.0f));
  });
  seconds(2.0f);
  EXPECT_NEAR(box->get_component<RigidBody>()->velocity().z, 4.0f, 1e-4f);
  EXPECT_EQ(rec(box).count("collision_enter"), 0);
  ASSERT_EQ(rec(box).events.size(), 2u);
  EXPECT_EQ(rec(box).events[0].kind, "trigger_enter");
  EXPECT_EQ(rec(box).events[0].other, "Gate");
  // A trigger contact carries no contact points, unlike a collision.
  EXPECT_TRUE(rec(box).events[0].contact.points.empty());
  EXPECT_EQ(rec(box).events[1].kind, "trigger_exit");
  ASSERT_EQ(rec(gate).events.size(), 2u);
  EXPECT_EQ(rec(gate).events[0].kind, "trigger_enter");
  EXPECT_EQ(rec(gate).events[0].other, "Box");
  EXPECT_EQ(rec(gate).events[1].kind, "trigger_exit");
}

TEST_F(ContactsTest, OverlappingTriggersEachReportTheirOwnEnteredAndLeftEvents) {
  SceneObject* box = nullptr;
  load([&](Engine&) {
    static_box("Long", Vec3(0.0f, 5.0f, 0.0f), Vec3(2.0f, 2.0f, 4.0f), true);
    static_box("Short", Vec3(0.0f, 5.0f, -0.5f), Vec3(2.0f, 2.0f, 1.0f), true);
    // Long covers z from -2 to 2 and Short from -1 to 0. After 35 steps the box centre is at -4 +
    // 2.8 = -1.2, and 25 more steps bring it to 0.8.
    box = &mover("Box", Vec3(0.0f, 5.0f, -4.0f), Vec3(0.0f, 0.0f, 4.0f));
  });
  seconds(0.7f);  // front at z=-0.7: inside both
  EXPECT_EQ(rec(box).count("trigger_enter"), 2);
  EXPECT_EQ(rec(box).count("trigger_exit"), 0);
  seconds(0.5f);  // back at z=0.3: past Short, still in Long; front at 1.3
  EXPECT_EQ(rec(box).count("trigger_enter"), 2);
  EXPECT_EQ(rec(box).count("trigger_exit"), 1);
  EXPECT_EQ(rec(box).count("trigger_exit", "Short"), 1);
}

TEST_F(ContactsTest, ChildCollidersReportToTheirObjectAndTheBodyObjectOnceEach) {
  SceneObject *cart = nullptr, *bumper = nullptr, *wall = nullptr, *gate = nullptr;
  load([&](Engine& e) {
    wall = &static_box("Wall", Vec3(0.0f, 5.0f, 6.0f), Vec3(4.0f, 4.0f, 0.5f));
    wall->add_component<ContactRecorder>();
    gate = &static_box("Gate", Vec3(0.0f, 5.0f, 2.0f), Vec3(4.0f, 4.0f, 0.5f), true);
    gate->add_component<ContactRecorder>();
    // The cart has a body and a recorder but no collider; its only shape is the child bumper.
    // Whatever the cart hears must therefore have been passed up from the bumper's collider.
    cart = &e.create_object("Cart");
    cart->transform().set_position(Vec3(0.0f, 5.0f, 0.0f));
    auto& rb = cart->add_component<RigidBody>();
    rb.use_gravity = false;
    rb.set_velocity(Vec3(0.0f, 0.0f, 3.0f));
    cart->add_component<ContactRecorder>();
    bumper = &e.create_object("Bumper", cart);
    // The bumper spans z from 0.25 to 0.75. At 3 m/s its front reaches the gate at 1.75 after
    // about 0.33 s and the wall at 5.75 after about 1.67 s, so 2.5 s covers both.
    bumper->transform().set_local_position(Vec3(0.0f, 0.0f, 0.5f));
    bumper->add_component<BoxCollider>().size = Vec3(1.0f, 0.5f, 0.5f);
    bumper->add_component<ContactRecorder>();
  });
  seconds(2.5f);
  for (SceneObject* o : {cart, bumper}) {
    EXPECT_EQ(rec(o).count("trigger_enter", "Gate"), 1) << o->name();
    EXPECT_EQ(rec(o).count("trigger_exit", "Gate"), 1) << o->name();
    EXPECT_EQ(rec(o).count("collision_enter", "Wall"), 1) << o->name();
  }
  for (SceneObject* o : {wall, gate}) {
    const auto& ev = rec(o).events;
    ASSERT_FALSE(ev.empty()) << o->name();
    // Seen from the other side, other_object is the object holding the collider, while
    // other_body_object is the one holding the rigid body.
    EXPECT_EQ(ev[0].contact.other_object.get(), bumper);
    EXPECT_EQ(ev[0].contact.other_body_object.get(), cart);
    EXPECT_EQ(ev[0].contact.other_collider.get(), bumper->get_component<BoxCollider>());
  }
  // Delivery to both bumper and cart must not double the event on the wall's side: one collider
  // pair gives one entry.
  EXPECT_EQ(rec(wall).count("collision_enter"), 1);
}

TEST_F(ContactsTest, ATriggerCarriedByABodySensesStaticGeometryButNeverItsOwnBody) {
  SceneObject *sensor = nullptr;
  load([&](Engine& e) {
    static_box("Wall", Vec3(0.0f, 5.0f, 4.0f), Vec3(4.0f, 4.0f, 0.5f));
    // Static triggers ignore static geometry: this one sits in the wall and hears nothing.
    static_box("Pad", Vec3(1.8f, 5.0f, 4.0f), Vec3(1.0f), true).add_component<ContactRecorder>();
    SceneObject& car = mover("Car", Vec3(0.0f, 5.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f));
    sensor = &e.create_object("Sensor", &car);
    // The sensor spans z from 0.5 to 2.5 and so begins flush with the car's front face. It meets
    // the wall at 3.75 after 1.25 s, between the two checks.
    sensor->transform().set_local_position(Vec3(0.0f, 0.0f, 1.5f));
    auto& t = sensor->add_component<BoxCollider>();
    t.size = Vec3(1.0f, 1.0f, 2.0f);
    t.is_trigger = true;
    sensor->add_component<ContactRecorder>();
  });
  seconds(0.5f);  // the sensor reaches z=3.0 at the front: touching nothing yet but its own body
  EXPECT_TRUE(rec(sensor).events.empty());
  seconds(1.0f);
  EXPECT_EQ(rec(sensor).count("trigger_enter", "Wall"), 1);
  EXPECT_EQ(rec(sensor).count("trigger_enter", "Car"), 0);
  // The two triggers are the sensor and the pad.
  EXPECT_EQ(physics_->trigger_count(), 2);
  // The pad starts at x=1.3, out of reach of the car and sensor, which end at 0.5, so the wall is
  // the only thing it could have reported.
  EXPECT_TRUE(rec(engine_.find("Pad")).events.empty());
}

TEST_F(ContactsTest, DisablingAColliderInTouchTellsTheOtherSideItLeft) {
  SceneObject *box = nullptr, *floor = nullptr;
  load([&](Engine&) {
    floor = &ground();
    floor->add_component<ContactRecorder>();
    // The box's bottom face starts exactly at the ground's top, y=0, so contact begins without a
    // fall.
    box = &body_box("Box", Vec3(0.0f, 0.5f, 0.0f), Vec3(1.0f));
  });
  steps(10);
  ASSERT_EQ(rec(floor).count("collision_enter", "Box"), 1);
  // Only the collider is switched off; the object and its body stay active, yet the floor must
  // still get its exit.
  box->get_component<BoxCollider>()->set_enabled(false);
  steps(1);
  EXPECT_EQ(rec(floor).count("collision_exit"), 1);
}

// A receiver's first callback changes things; later callbacks must respect the change.
struct SafetyCase {
  const char* name;
  std::function<void(SceneObject& self, ContactRecorder& second)> act;
  int entered_first;  // trigger entries the acting recorder still hears of
};

class DispatchSafetyTest : public ContactsTest, public ::testing::WithParamInterface<SafetyCase> {};

TEST_P(DispatchSafetyTest, AComponentChangedByAnEarlierCallbackGetsNoLaterOnes) {
  SceneObject* box = nullptr;
  SceneObject* gate = nullptr;
  load([&](Engine&) {
    static_box("GateA", Vec3(0.0f, 5.0f, 0.0f), Vec3(2.0f, 2.0f, 0.5f), true);
    // Both gates occupy the same space, so the box enters them in the same step. That leaves a
    // second entry to deliver after the first callback has made its change.
    gate = &static_box("GateB", Vec3(0.0f, 5.0f, 0.0f), Vec3(2.0f, 2.0f, 0.5f), true);
    gate->add_component<ContactRecorder>();
    box = &mover("Box", Vec3(0.0f, 5.0f, -2.0f), Vec3(0.0f, 0.0f, 4.0f));
    // This is the second recorder, since mover has already added one.
    box->add_component<ContactRecorder>();
  });
  std::vector<ContactRecorder*> recs;
  box->get_components(recs);
  ASSERT_EQ(recs.size(), 2u);
  // Counted outside the recorders: a destroyed object takes them with it.
  int first_entered = 0, second_events = 0;
  bool acted = false;
  ContactRecorder& second = *recs[1];
  recs[0]->on_event = [&, box](const std::string& kind) {
    // Counting comes before the early return; otherwise the second gate's entry would be missed
    // and the "disable" case would give 1 instead of 2.
    first_entered += kind == "trigger_enter";
    if (acted) return;
    // Set before acting, so the change is made once even if it were to lead to another callback.
    acted = true;
    GetParam().act(*box, second);
  };
  recs[1]->on_event = [&](const std::string&) { ++second_events; };
  seconds(1.0f);
  EXPECT_TRUE(acted);
  // Exits count here too: the box leaves the gates after about 0.69 s, within the run, and the
  // second recorder must stay silent then as well.
  EXPECT_EQ(second_events, 0) << GetParam().name;
  EXPECT_EQ(first_entered, GetParam().entered_first) << GetParam().name;
  // Matching on "Box" also needs other_object to be still set when the gate is told, because the
  // recorder writes "?" for a null one.
  EXPECT_EQ(rec(gate).count("trigger_enter", "Box"), 1);  // the other side still hears of it
}

// Disabling the second recorder leaves the acting one listening, so it hears both gates.
// Destroying or deactivating the whole object silences the acting recorder as well, after its
// first entry.
INSTANTIATE_TEST_SUITE_P(
    Receivers, DispatchSafetyTest,
    ::testing::Values(SafetyCase{"disable", [](SceneObject&, ContactRecorder& s) { s.set_enabled(false); }, 2},
                      SafetyCase{"destroy", [](SceneObject& o, ContactRecorder&) { o.destroy(); }, 1},
                      SafetyCase{"deactivate", [](SceneObject& o, ContactRecorder&) { o.set_active(false); }, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::testing
