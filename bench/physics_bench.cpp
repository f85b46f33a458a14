// One physics step of a parking lot (a car circling at about 10 km/h, 200 static boxes
// and cones, 10 parking-spot triggers it drives through): through the engine (a 1/50 s
// frame: components, world step, transform sync and contact dispatch) and, side by side,
// the same world in bare Bullet stepped directly. Run with --benchmark_repetitions=10
// --benchmark_enable_random_interleaving=true to read the median and spread of each, the
// machine's drift shared by all three.
#include <benchmark/benchmark.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "physics/Collider.h"
#include "physics/ConfigurableJoint.h"
#include "physics/LevelElement.h"
#include "physics/PhysicsSystem.h"
#include "physics/RigidBody.h"
#include "vehicle/CarController.h"
#include "vehicle/CarDefinition.h"

namespace {

using engine::Quat;
using engine::Vec3;

// Both timed functions consume the list from parking_lot(): lot_step hands it to the engine's
// level builder, while bare_bullet_step turns each element into a Bullet shape and object itself.
// Each then drives 250 untimed steps and times one step per iteration under the same throttle
// rule. This constant is the engine's frame length and Bullet's step length at once, so the two
// stay comparable only while they share it.
constexpr float kStep = 1.0f / 50.0f;
constexpr float kCruiseKmh = 10.0f;

// The lot: a grid of boxes and cones with a clear disc where the car circles, and
// parking spots (triggers), four of them on the car's circle.
std::vector<engine::LevelElement> parking_lot() {
  std::vector<engine::LevelElement> lot;
  engine::LevelElement ground;
  ground.kind = engine::LevelElementKind::Plane;
  ground.name = "Ground";
  ground.size = Vec3(200.0f, 0.0f, 200.0f);
  lot.push_back(ground);
  int statics = 0;
  for (int gx = -12; gx <= 12 && statics < 200; ++gx)
    for (int gz = -12; gz <= 12 && statics < 200; ++gz) {
      const Vec3 at(static_cast<float>(gx) * 3.5f, 0.0f, static_cast<float>(gz) * 3.5f);
      if (glm::length(at - Vec3(5.0f, 0.0f, 0.0f)) < 13.0f) continue;
      engine::LevelElement e;
      // Even counts give cones and odd counts boxes, so the 200 statics split into 100 of each.
      const bool cone = statics % 2 == 0;
      e.kind = cone ? engine::LevelElementKind::Cone : engine::LevelElementKind::Box;
      e.name = cone ? "Cone" : "Box";
      e.size = cone ? Vec3(0.36f, 0.7f, 0.36f) : Vec3(1.2f, 1.0f, 2.0f);
      // Positions are centres, so each element is raised by half its height to stand on y = 0: a
      // 0.7 m cone sits at 0.35.
      e.position = at + Vec3(0.0f, e.size.y * 0.5f, 0.0f);
      lot.push_back(e);
      ++statics;
    }
  for (int i = 0; i < 10; ++i) {
    engine::LevelElement spot;
    spot.name = "Spot";
    spot.trigger = true;
    spot.visible = false;
    spot.size = Vec3(2.6f, 1.5f, 5.0f);
    // Quarter turns in radians put the first four spots 5 m from (5, 0): at x, z = (0, 0), (5, 5),
    // (10, 0) and (5, -5). The other six stand in a row at z = 40, from x = -6 to x = 24.
    const float a = static_cast<float>(i) * 1.5707963f;
    spot.position = i < 4 ? Vec3(5.0f - 5.0f * std::cos(a), 0.75f, 5.0f * std::sin(a))
                          : Vec3(-30.0f + 6.0f * static_cast<float>(i), 0.75f, 40.0f);
    lot.push_back(spot);
  }
  return lot;
}

// The engine's frame (every component's steps) or only the physics layer's own work:
// the car controller's fixed and late steps, the shell's joint and the system's step.
void lot_step(benchmark::State& state, bool whole_frame) {
  engine::Engine eng;
  eng.add_system(std::make_unique<engine::PhysicsSystem>(eng));
  engine::SceneObject* car = nullptr;
  // The callback fills car by reference while the scene loads, so the pointer may be used only
  // after load_scene_now below.
  eng.set_build_order({engine::SceneDefinition{"Lot", [&](engine::Engine& e) {
                                                 for (const auto& el : parking_lot()) build_level_element(e, el);
                                                 car = &build_car(e, engine::CarDefinition{}, nullptr);
                                               }}});
  eng.load_scene_now(0);
  auto* controller = car->get_component<engine::CarController>();
  controller->start_engine();
  auto drive = [&] {
    // On-off throttle: 0.4 below the cruise speed, nothing at or above it, so the speed hovers
    // around 10 km/h instead of climbing through a long run.
    const float gas = controller->speed_kmh() < kCruiseKmh ? 0.4f : 0.0f;
    controller->set_driver_override(engine::DriveInput{gas, 0.0f, 1.0f});
  };
  for (int i = 0; i < 250; ++i) {  // up to speed and round the circle once
    drive();
    eng.frame(kStep);
  }
  // The lookups happen once, outside the timed loops, so their cost stays out of the result.
  auto* physics = eng.system<engine::PhysicsSystem>();
  auto* joint = car->find_descendant("Body")->get_component<engine::ConfigurableJoint>();
  if (whole_frame) {
    for (auto _ : state) {
      drive();
      eng.frame(kStep);
    }
  } else {
    // No engine frame runs here, so the order is kept by hand: the controller's fixed update comes
    // before the world step that uses its input, and the two late updates follow it to work from
    // the new poses.
    for (auto _ : state) {
      drive();
      controller->on_fixed_update();
      physics->physics_step(kStep);
      controller->on_late_update();
      joint->on_late_update();
    }
  }
  state.counters["statics"] = physics->static_count();
  state.counters["triggers"] = physics->trigger_count();
  state.counters["kmh"] = controller->speed_kmh();
}

// ---------------------------------------------------------------- bare Bullet

// What the engine's world holds, built by hand: the same shapes with the same margins and
// friction, the same collision groups, the car's boxes and its sensing volume as the car rig
// lays them out, and the same pools. Only the engine's own work around the step is missing.
constexpr int kStatic = 1 << 0, kChassis = 1 << 2, kTrigger = 1 << 3, kMovingTrigger = 1 << 4, kRay = 1 << 5;
constexpr float kLevelFriction = 0.8f;  // a level element's
constexpr float kCarFriction = 0.6f;    // a collider's, which the chassis takes from its first

// A box's margin as the engine's colliders fit it (kept inside the box, smaller on small boxes).
std::unique_ptr<btBoxShape> box_shape(Vec3 size) {
  const Vec3 h = size * 0.5f;
  auto s = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
  s->setMargin(std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z})));
  return s;
}

// A cone's hull: its base ring and top ring as drawn, pulled in by the hull's margin.
std::unique_ptr<btConvexHullShape> cone_shape(Vec3 size) {
  constexpr float kMargin = 0.01f, kTopShare = 0.12f;
  const float rb = size.x * 0.5f, rt = rb * kTopShare, h = size.y * 0.5f;
  std::vector<Vec3> pts;
  for (int i = 0; i < 16; ++i) {
    const float a = 6.28318530718f * static_cast<float>(i) / 16.0f;
    pts.emplace_back(rb * std::sin(a), -h, rb * std::cos(a));
  }
  for (int i = 0; i < 16; ++i) {
    const float a = 6.28318530718f * static_cast<float>(i) / 16.0f;
    pts.emplace_back(rt * std::sin(a), h, rt * std::cos(a));
  }
  Vec3 centre(0.0f);
  for (const Vec3& p : pts) centre += p;
  centre /= static_cast<float>(pts.size());
  auto hull = std::make_unique<btConvexHullShape>();
  for (const Vec3& p : pts) {
    const Vec3 d = p - centre;
    const Vec3 q = centre + d * (1.0f - kMargin / glm::length(d));
    hull->addPoint(btVector3(q.x, q.y, q.z), false);
  }
  hull->recalcLocalAabb();
  hull->setMargin(kMargin);
  return hull;
}

// The car's boxes as the engine's car rig lays them out, each with its pose in the car's frame:
// the solid ones make the chassis, the trigger is the sensing volume it carries.
struct CarBox {
  Vec3 size, at;
  Quat turn;
  bool trigger;
};

std::vector<CarBox> car_boxes(const engine::CarDefinition& d) {
  engine::Engine eng;
  eng.add_system(std::make_unique<engine::PhysicsSystem>(eng));
  std::vector<CarBox> boxes;
  eng.set_build_order(
      {engine::SceneDefinition{"Car", [&](engine::Engine& e) {
                                 engine::SceneObject& car = build_car(e, d, nullptr);
                                 std::vector<engine::BoxCollider*> found;
                                 car.get_components_in_children(found);
                                 for (const engine::BoxCollider* c : found) {
                                   Vec3 p = c->center;
                                   Quat q(1.0f, 0.0f, 0.0f, 0.0f);
                                   for (const engine::SceneObject* x = &c->object(); x != &car; x = x->parent()) {
                                     p = x->transform().local_position() + x->transform().local_rotation() * p;
                                     q = x->transform().local_rotation() * q;
                                   }
                                   boxes.push_back(CarBox{c->size, p, q, c->is_trigger});
                                 }
                               }}});
  eng.load_scene_now(0);
  return boxes;
}

btTransform bt_pose(Vec3 at, Quat q) {
  return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(at.x, at.y, at.z));
}

class BareRaycaster : public btVehicleRaycaster {
 public:
  explicit BareRaycaster(btDynamicsWorld& w) : world_(w) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    btCollisionWorld::ClosestRayResultCallback hit(from, to);
    hit.m_collisionFilterGroup = kRay;
    hit.m_collisionFilterMask = kStatic;
    hit.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    world_.rayTest(from, to, hit);
    if (!hit.hasHit()) return nullptr;
    result.m_hitPointInWorld = hit.m_hitPointWorld;
    result.m_hitNormalInWorld = hit.m_hitNormalWorld.normalized();
    result.m_distFraction = hit.m_closestHitFraction;
    return const_cast<btCollisionObject*>(hit.m_collisionObject);
  }

 private:
  btDynamicsWorld& world_;
};

void bare_bullet_step(benchmark::State& state) {
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 256;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  btDefaultCollisionConfiguration config(pools);
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -9.81f, 0));
  world.setForceUpdateAllAabbs(false);
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;

  for (const auto& el : parking_lot()) {
    btTransform pose(btQuaternion::getIdentity(), btVector3(el.position.x, el.position.y, el.position.z));
    if (el.kind == engine::LevelElementKind::Plane) {
      shapes.push_back(box_shape(Vec3(el.size.x, 1.0f, el.size.z)));
      pose.setOrigin(pose.getOrigin() - btVector3(0, 0.5f, 0));
    } else if (el.kind == engine::LevelElementKind::Cone) {
      shapes.push_back(cone_shape(Vec3(el.size.x, el.size.y, el.size.x)));
    } else {
      shapes.push_back(box_shape(el.size));
    }
    if (el.trigger) {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shapes.back().get());
      o->setWorldTransform(pose);
      o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      world.addCollisionObject(o.get(), kTrigger, kChassis);
      o->forceActivationState(ISLAND_SLEEPING);
      objects.push_back(std::move(o));
    } else {
      btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shapes.back().get());
      info.m_startWorldTransform = pose;
      info.m_friction = kLevelFriction;
      auto o = std::make_unique<btRigidBody>(info);
      world.addRigidBody(o.get(), kStatic, kChassis | kMovingTrigger | kRay);
      objects.push_back(std::move(o));
    }
  }

  // The car: a compound of its solid boxes about a centre of mass 0.35 m up, four wheels, and the
  // sensing volume, a trigger that follows the chassis (it never pairs with it, as in the engine).
  const engine::CarDefinition d;
  const float com = d.center_of_mass_height;
  btCompoundShape chassis_shape(false);
  btTransform sensing_in_car = btTransform::getIdentity();
  std::unique_ptr<btBoxShape> sensing_shape;
  for (const CarBox& b : car_boxes(d)) {
    if (b.trigger) {
      sensing_shape = box_shape(b.size);
      sensing_in_car = bt_pose(b.at, b.turn);
      continue;
    }
    shapes.push_back(box_shape(b.size));
    chassis_shape.addChildShape(bt_pose(b.at - Vec3(0.0f, com, 0.0f), b.turn), shapes.back().get());
  }
  btVector3 inertia;
  chassis_shape.calculateLocalInertia(d.mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(d.mass, nullptr, &chassis_shape, inertia);
  info.m_startWorldTransform.setOrigin(btVector3(0, com, 0));
  info.m_friction = kCarFriction;
  btRigidBody chassis(info);
  chassis.setDamping(0.0f, 0.2f);
  world.addRigidBody(&chassis, kChassis, kStatic | kTrigger);
  chassis.setActivationState(DISABLE_DEACTIVATION);
  const btTransform car_from_com(btQuaternion::getIdentity(), btVector3(0, -com, 0));
  btCollisionObject sensing;
  sensing.setCollisionShape(sensing_shape.get());
  sensing.setWorldTransform(chassis.getWorldTransform() * car_from_com * sensing_in_car);
  sensing.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  world.addCollisionObject(&sensing, kMovingTrigger, kStatic);
  sensing.forceActivationState(DISABLE_DEACTIVATION);

  BareRaycaster raycaster(world);
  btRaycastVehicle::btVehicleTuning tuning;
  btRaycastVehicle vehicle(tuning, &chassis, &raycaster);
  vehicle.setCoordinateSystem(0, 1, 2);
  const float sag = 9.81f / (4.0f * d.suspension_stiffness);
  for (int i = 0; i < 4; ++i) {
    const float x = (i % 2 == 0 ? -1.0f : 1.0f) * d.track / 2, z = (i < 2 ? 1.0f : -1.0f) * d.wheelbase / 2;
    btWheelInfo& w =
        vehicle.addWheel(btVector3(x, d.wheel_radius - com + d.suspension_travel - sag, z), btVector3(0, -1, 0),
                         btVector3(-1, 0, 0), d.suspension_travel, d.wheel_radius, tuning, i < 2);
    w.m_suspensionStiffness = d.suspension_stiffness;
    w.m_wheelsDampingCompression = w.m_wheelsDampingRelaxation = d.suspension_damping;
    w.m_frictionSlip = d.wheel_friction;
    w.m_rollInfluence = 0.05f;
    w.m_maxSuspensionTravelCm = d.suspension_travel * 100.0f;
    w.m_maxSuspensionForce = d.mass * 9.81f * 4.0f;
  }
  world.addAction(&vehicle);
  const float lock = glm::radians(d.steer_degrees) * 0.85f;
  // Gas to hold the cruising speed, else the controller's light rolling brake.
  const float coast_brake = d.brake_force * 0.04f * kStep * 0.25f;
  auto drive = [&] {
    const float kmh = chassis.getLinearVelocity().length() * 3.6f;
    const float force = kmh < kCruiseKmh ? d.motor_force * 0.4f * 0.5f : 0.0f;
    for (int i = 0; i < 4; ++i) {
      vehicle.applyEngineForce(i >= 2 ? force : 0.0f, i);
      vehicle.setBrake(force > 0.0f ? 0.0f : coast_brake, i);
      vehicle.setSteeringValue(i < 2 ? lock : 0.0f, i);
    }
  };
  auto step = [&] {
    drive();
    sensing.setWorldTransform(chassis.getWorldTransform() * car_from_com * sensing_in_car);
    world.stepSimulation(kStep, 0, kStep);
  };
  for (int i = 0; i < 250; ++i) step();
  for (auto _ : state) step();
  state.counters["kmh"] = chassis.getLinearVelocity().length() * 3.6f;
  world.removeAction(&vehicle);
  world.removeCollisionObject(&sensing);
  world.removeRigidBody(&chassis);
  for (auto& o : objects) world.removeCollisionObject(o.get());
}

}  // namespace

// The shared name prefix lets one benchmark filter select all three variants.
BENCHMARK_CAPTURE(lot_step, engine_frame, true)->Name("parking_lot_step/engine_frame")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(lot_step, physics_layer, false)
    ->Name("parking_lot_step/physics_layer")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(bare_bullet_step)->Name("parking_lot_step/bare_bullet")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
