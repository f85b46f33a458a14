// The Bullet objects behind rigid bodies, colliders and the physics world, shared by
// the physics and vehicle layers' sources. Game code never includes this header.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "physics/Collider.h"
#include "physics/ContactTracker.h"
#include "physics/PhysicsSystem.h"
#include "physics/RigidBody.h"

namespace engine {

class SceneObject;

// Collision filter groups (Bullet's group and mask bits).
namespace physics_group {
inline constexpr int kStatic = 1 << 0;         // static level geometry
inline constexpr int kDynamic = 1 << 1;        // rigid bodies other than car chassis
inline constexpr int kChassis = 1 << 2;        // car chassis: wheel rays skip them
inline constexpr int kStaticTrigger = 1 << 3;  // triggers that never move
inline constexpr int kMovingTrigger = 1 << 4;  // triggers carried by a rigid body
inline constexpr int kWheelRay = 1 << 5;       // the wheels' suspension rays
// What each group touches.
int mask_for(int group);
}  // namespace physics_group

// glm <-> Bullet.
inline btVector3 to_bt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion to_bt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Vec3 to_vec3(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline Quat to_quat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform to_bt(Vec3 p, Quat q) { return btTransform(to_bt(q), to_bt(p)); }

// The back end's way to the data behind the public physics types, which keep no accessor of their own.
struct PhysicsBackEnd {
  static RigidBody::Impl* of(const RigidBody& b) { return b.impl_.get(); }
  static Collider::Impl* of(const Collider& c) { return c.impl_.get(); }
  static PhysicsSystem::Impl& of(PhysicsSystem& s) { return *s.impl_; }
};

// What a Bullet collision object's user pointer names.
struct PhysicsHandle {
  enum class Kind : uint8_t { Body, Static, Trigger };
  Kind kind = Kind::Static;
  uint32_t id = 0;  // unique for the process, never reused
};

struct Collider::Impl : PhysicsHandle {
  explicit Impl(Collider& c) : owner(c) {}
  // Off: not enabled. Pending: enabled, joins at the next flush. Standalone: its own
  // collision object (static or trigger). InBody: a child of `body`'s compound shape.
  // Dormant: its rigid body is disabled.
  enum class State : uint8_t { Off, Pending, Standalone, InBody, Dormant };
  Collider& owner;
  PhysicsSystem::Impl* system = nullptr;
  State state = State::Off;
  RigidBody* body = nullptr;  // InBody: the compound's body; Standalone trigger: the carrying body, if any
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // Standalone: a static btRigidBody or a trigger object
  btTransform relative = btTransform::getIdentity();  // InBody: pose in the body object's frame
  // InBody: the same pose as the placements between the objects give it, compared every step.
  Vec3 placed_position{0.0f};
  Quat placed_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  int child_index = -1;
  bool moving = false;  // a trigger that follows its object every step
};

struct RigidBody::Impl : PhysicsHandle {
  explicit Impl(RigidBody& b) : owner(b) { kind = Kind::Body; }
  RigidBody& owner;
  PhysicsSystem::Impl* system = nullptr;
  bool registered = false;  // enabled and known to the system
  bool in_world = false;
  bool dirty = true;  // the compound must be rebuilt before the next step
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<Collider*> members;  // compound children in child order
  bool members_on_descendants = false;
  bool teleported = false;
  // The local placement this body last wrote to its object; a change means code moved it.
  Vec3 written_position{0.0f};
  Quat written_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool has_written = false;
  // Values set before the Bullet body exists.
  Vec3 pending_velocity{0.0f}, pending_angular{0.0f}, pending_force{0.0f}, pending_impulse{0.0f};
  Vec3 pre_step_velocity{0.0f};
  btVector3 local_inertia{1.0f, 1.0f, 1.0f};
};

// A Bullet action (a vehicle) registered with the world; the system removes it when
// the world goes away and tells its owner through `world_gone`.
struct PhysicsAction {
  virtual ~PhysicsAction() = default;
  virtual btActionInterface* action() = 0;
  virtual void world_gone() = 0;
};

struct PhysicsSystem::Impl {
  explicit Impl(Engine& e);
  ~Impl();

  Engine& engine;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  // Keeps pairs out of the broadphase that could never report anything (a car's sensing volume
  // and the car itself): the group masks cannot tell one car from another.
  struct SelfPairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
  } self_pairs;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  bool pools_full_logged = false;

  std::vector<RigidBody::Impl*> bodies;  // registered bodies
  std::vector<Collider::Impl*> colliders;  // enabled colliders in any state but Off
  std::vector<Collider::Impl*> pending;  // colliders to resolve at the next flush
  std::vector<Collider::Impl*> moving_triggers;
  std::vector<PhysicsAction*> actions;
  int statics = 0, triggers = 0;
  ContactTracker contacts;
  std::vector<Collider*> scratch_colliders;

  btDiscreteDynamicsWorld& ensure_world();
  // Drops every registration; those outside `unloading` (kept objects) join the next world.
  void teardown(const Scene* unloading);
  void flush();
  void step(float dt);

  void collider_enabled(Collider::Impl& c);
  void collider_disabled(Collider::Impl& c);
  void body_enabled(RigidBody::Impl& b);
  void body_disabled(RigidBody::Impl& b);
  void add_action(PhysicsAction& a);
  void remove_action(PhysicsAction& a);

  void resolve(Collider::Impl& c);
  void make_standalone(Collider::Impl& c, RigidBody* carrier);
  void drop_standalone(Collider::Impl& c);
  void rebuild(RigidBody::Impl& b);
  void update_child_poses(RigidBody::Impl& b);
  void pre_step_sync();
  void post_step_sync();
};

// The physics system of the engine `e` (null when none was added).
PhysicsSystem::Impl* physics_of(Engine& e);
// The Bullet body of `rb`, joining the world now if it waits to; null while it is not enabled.
btRigidBody* bullet_body(RigidBody& rb);
// Builds the Bullet shape of a collider (null for an invalid one, logged).
std::unique_ptr<btCollisionShape> make_shape(const Collider& c);
// The object's world pose from its transform (scale ignored).
btTransform world_pose(const SceneObject& o);
// A unique physics id.
uint32_t next_physics_id();

}  // namespace engine
