/*
 * Keeps a Bullet world in step with the scene's colliders and rigid bodies. Enabling only
 * registers: new colliders wait in `pending` and new bodies are marked dirty until `flush`
 * resolves the colliders and then rebuilds the dirty bodies. `step` flushes, copies object
 * transforms into Bullet, advances the world, copies the results back and has the contact tracker
 * send events. Bullet objects carry a `PhysicsHandle` as user pointer, through which the pair
 * filter finds their owner. The world is made on first need; `teardown` destroys it and queues the
 * survivors for the next one.
 */
#include "physics/PhysicsSystem.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include <LinearMath/btPoolAllocator.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "physics/PhysicsInternal.h"

namespace engine {

namespace {

// Contact manifolds and pair algorithms the world keeps ready. Bullet's default of 4,096 each has
// every page touched when a world is made (about 3 ms a scene); levels 1-500 in every car and the
// monkey never held more than 13 manifolds and 22 algorithms at once. Past the pools Bullet takes
// from the heap, which behaves the same and is logged once.
constexpr int kContactPoolSize = 256;

}  // namespace

namespace physics_group {
// Bullet accepts a pair only if each side's mask holds the other's group, so the table must stay
// symmetric: a bit added to one row does nothing until its mirror is added too. kChassis lacks
// kWheelRay just as kWheelRay lacks kChassis.
int mask_for(int group) {
  switch (group) {
    case kStatic: return kDynamic | kChassis | kMovingTrigger | kWheelRay;
    case kDynamic: return kStatic | kDynamic | kChassis | kStaticTrigger | kMovingTrigger | kWheelRay;
    case kChassis: return kStatic | kDynamic | kChassis | kStaticTrigger | kMovingTrigger;
    case kStaticTrigger: return kDynamic | kChassis;
    case kMovingTrigger: return kStatic | kDynamic | kChassis;
    case kWheelRay: return kStatic | kDynamic;
    default: return 0;
  }
}
}  // namespace physics_group

namespace {

// The rigid body's handle a collision object belongs to: its own, or its carrier's for a trigger.
const PhysicsHandle* carrier_of(const PhysicsHandle* h) {
  if (!h || h->kind != PhysicsHandle::Kind::Trigger) return h;
  // The downcast holds because `make_standalone` gives the Trigger kind to a Collider::Impl.
  const auto* c = static_cast<const Collider::Impl*>(h);
  return c->body ? PhysicsBackEnd::of(*c->body) : nullptr;
}

}  // namespace

bool PhysicsSystem::Impl::SelfPairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  // An installed filter callback replaces Bullet's own group and mask test, so that test has to be
  // repeated here.
  if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
    return false;
  // The user pointer is a void*, so it must have been stored as a PhysicsHandle* for this cast to
  // give the right address.
  const auto* ha = static_cast<const PhysicsHandle*>(static_cast<btCollisionObject*>(a->m_clientObject)->getUserPointer());
  const auto* hb = static_cast<const PhysicsHandle*>(static_cast<btCollisionObject*>(b->m_clientObject)->getUserPointer());
  if (!ha || !hb) return true;
  const bool ta = ha->kind == PhysicsHandle::Kind::Trigger, tb = hb->kind == PhysicsHandle::Kind::Trigger;
  // A trigger carried by a body never senses that body itself (ContactTracker drops such pairs too).
  if (ta != tb) {
    // Exactly one side is a trigger here. For a volume carried by car A, the carrier is A's
    // handle: paired with A's body the result is false, paired with car B's body it is true. A
    // trigger without a carrier pairs with whatever the masks allow.
    const PhysicsHandle* carrier = carrier_of(ta ? ha : hb);
    return !carrier || carrier != (ta ? hb : ha);
  }
  return true;
}

// Counting starts at 1, so 0 stays the mark of a handle that has not been given an id.
uint32_t next_physics_id() {
  static std::atomic<uint32_t> next{1};
  return next++;
}

btTransform world_pose(const SceneObject& o) {
  // The placements up the tree, as Transform::position and rotation combine them, without a
  // world matrix per level.
  const Transform& t = o.transform();
  Vec3 p = t.local_position();
  Quat q = t.local_rotation();
  for (const SceneObject* x = o.parent(); x; x = x->parent()) {
    const Transform& u = x->transform();
    // Each ancestor's scale stretches the offset below it: a child at x = 1 under an unrotated
    // parent at x = 10 with scale 2 ends at x = 12. The object's own scale is not read.
    p = u.local_position() + u.local_rotation() * (u.local_scale() * p);
    q = u.local_rotation() * q;
  }
  // Repeated quaternion products drift from unit length, and the pose needs a pure rotation.
  return to_bt(p, glm::normalize(q));
}

PhysicsSystem::Impl* physics_of(Engine& e) {
  auto* s = e.system<PhysicsSystem>();
  return s ? &PhysicsBackEnd::of(*s) : nullptr;
}

namespace {
// Removes the first match and keeps the order of the rest. A missing value is no error:
// `collider_disabled` relies on this for colliders that have already left `pending`.
template <class T>
void erase_value(std::vector<T*>& v, T* x) {
  auto it = std::find(v.begin(), v.end(), x);
  if (it != v.end()) v.erase(it);
}

RigidBody* nearest_body(const Collider& c) { return c.object().get_component_in_parent<RigidBody>(); }

// `alive` is tested first, so a dead component is not asked for its object.
bool in_scene(const Component& c, const Scene* scene) { return c.alive() && c.object().scene() == scene; }
}  // namespace

// ---------------------------------------------------------------- system

PhysicsSystem::PhysicsSystem(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::physics_step(float dt) { impl_->step(dt); }

void PhysicsSystem::scene_unloading(Scene& scene) { impl_->teardown(&scene); }

void PhysicsSystem::scene_loaded(Scene&) {
  // Makes the world even for a scene without colliders, where `flush` alone would return early.
  impl_->ensure_world();
  impl_->flush();
}

void PhysicsSystem::flush_pending() { impl_->flush(); }

int PhysicsSystem::body_count() const {
  return static_cast<int>(std::count_if(impl_->bodies.begin(), impl_->bodies.end(), [](auto* b) { return b->in_world; }));
}
int PhysicsSystem::static_count() const { return impl_->statics; }
int PhysicsSystem::trigger_count() const { return impl_->triggers; }

// Tests the world as last flushed: a collider still in `pending` does not block yet, so call
// `flush_pending` first when that matters.
bool PhysicsSystem::line_blocked(Vec3 from, Vec3 to) const {
  if (!impl_->world) return false;
  const btVector3 a = to_bt(from), b = to_bt(to);
  btCollisionWorld::ClosestRayResultCallback hit(a, b);
  // What a wheel's ray hits: level geometry and bodies, never triggers nor chassis.
  hit.m_collisionFilterGroup = physics_group::kWheelRay;
  hit.m_collisionFilterMask = physics_group::mask_for(physics_group::kWheelRay);
  impl_->world->rayTest(a, b, hit);
  return hit.hasHit();
}

PhysicsSystem::Impl::Impl(Engine& e) : engine(e) {
  // Starting capacities, not limits.
  bodies.reserve(64);
  colliders.reserve(1024);
  pending.reserve(1024);
  moving_triggers.reserve(16);
  scratch_colliders.reserve(32);
}

// With no scene given everything counts as dying, so registered colliders and bodies lose their
// `system` pointer before this object goes.
PhysicsSystem::Impl::~Impl() { teardown(nullptr); }

btDiscreteDynamicsWorld& PhysicsSystem::Impl::ensure_world() {
  if (world) return *world;
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
  // The world keeps plain pointers to these four objects, so they are made first and must outlive
  // it.
  config = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  world->setGravity(btVector3(0.0f, -9.81f, 0.0f));
  // Also a plain pointer, to a member that outlives the world. It is set before any object joins,
  // so every pair passes the filter.
  world->getPairCache()->setOverlapFilterCallback(&self_pairs);
  // Static geometry never moves: only active objects need their bounds refreshed.
  world->setForceUpdateAllAabbs(false);
  return *world;
}

void PhysicsSystem::Impl::teardown(const Scene* unloading) {
  // Kept objects (outside the unloading scene) join the next world; with no scene given, nothing does.
  auto dies = [&](const Component& c) { return !unloading || !c.alive() || in_scene(c, unloading); };
  // `world_gone` must not add or remove actions, since this loop is walking the list.
  for (PhysicsAction* a : actions) {
    if (world) world->removeAction(a->action());
    a->world_gone();
  }
  actions.clear();
  for (Collider::Impl* c : colliders) drop_standalone(*c);
  for (RigidBody::Impl* b : bodies) {
    if (b->in_world && world) world->removeRigidBody(b->body.get());
    b->in_world = false;
    // The kept bodies' compounds are rebuilt at the next flush, once their colliders have been
    // resolved again.
    b->dirty = true;
    b->members.clear();
  }
  std::vector<Collider::Impl*> survivors;
  for (Collider::Impl* c : colliders) {
    if (dies(c->owner)) {
      c->state = Collider::Impl::State::Off;
      c->system = nullptr;
      c->body = nullptr;
    } else {
      // Whatever state a survivor was in, it goes back to Pending, because its place in the old
      // world is gone.
      c->state = Collider::Impl::State::Pending;
      survivors.push_back(c);
    }
  }
  colliders = survivors;
  pending = survivors;
  std::erase_if(bodies, [&](RigidBody::Impl* b) {
    if (!dies(b->owner)) return false;
    b->registered = false;
    b->system = nullptr;
    return true;
  });
  moving_triggers.clear();
  contacts.clear();
  statics = triggers = 0;
  // Reverse order of creation: the world's destructor still uses the broadphase and dispatcher,
  // and the dispatcher uses the pools held by the config.
  world.reset();
  solver.reset();
  broadphase.reset();
  dispatcher.reset();
  config.reset();
}

// ---------------------------------------------------------------- registration

void PhysicsSystem::Impl::collider_enabled(Collider::Impl& c) {
  // Only registers; the collider's fields are not read here. Each call needs a `collider_disabled`
  // before the next, or the lists hold the collider twice.
  c.system = this;
  c.state = Collider::Impl::State::Pending;
  colliders.push_back(&c);
  pending.push_back(&c);
}

void PhysicsSystem::Impl::collider_disabled(Collider::Impl& c) {
  erase_value(pending, &c);
  erase_value(colliders, &c);
  if (c.state == Collider::Impl::State::Standalone) drop_standalone(c);
  // A compound child is not taken out on the spot; its body is marked for a rebuild at the next
  // flush. A collider just dropped above is Dormant by now and does not get here.
  if (c.state == Collider::Impl::State::InBody && c.body && PhysicsBackEnd::of(*c.body))
    PhysicsBackEnd::of(*c.body)->dirty = true;
  c.state = Collider::Impl::State::Off;
  c.body = nullptr;
  c.system = nullptr;
}

void PhysicsSystem::Impl::body_enabled(RigidBody::Impl& b) {
  b.system = this;
  b.registered = true;
  b.dirty = true;
  bodies.push_back(&b);
}

void PhysicsSystem::Impl::body_disabled(RigidBody::Impl& b) {
  if (b.in_world && world) world->removeRigidBody(b.body.get());
  b.in_world = false;
  b.registered = false;
  b.system = nullptr;
  erase_value(bodies, &b);
  // Dormant, not Off: the colliders are still enabled and stay in `colliders`.
  for (Collider* m : b.members) PhysicsBackEnd::of(*m)->state = Collider::Impl::State::Dormant;
  b.members.clear();
  // `drop_standalone` erases the trigger from this very list, so the index advances only when
  // nothing was dropped. With [A, B, C] and B dropped at index 1, C moves to index 1 and is looked
  // at next.
  for (size_t i = 0; i < moving_triggers.size();) {
    Collider::Impl* t = moving_triggers[i];
    if (t->body == &b.owner) {
      drop_standalone(*t);
      t->state = Collider::Impl::State::Dormant;
    } else {
      ++i;
    }
  }
}

// The list keeps a plain pointer: the action must live until `remove_action` or `world_gone`.
void PhysicsSystem::Impl::add_action(PhysicsAction& a) {
  ensure_world().addAction(a.action());
  actions.push_back(&a);
}

void PhysicsSystem::Impl::remove_action(PhysicsAction& a) {
  auto it = std::find(actions.begin(), actions.end(), &a);
  // Unknown actions are ignored, so an owner may still call this after `teardown` has emptied the
  // list.
  if (it == actions.end()) return;
  actions.erase(it);
  if (world) world->removeAction(a.action());
}

void PhysicsSystem::Impl::flush() {
  bool any_dirty = std::any_of(bodies.begin(), bodies.end(), [](auto* b) { return b->dirty; });
  // Returns before `ensure_world`, so no world is made while nothing waits for one.
  if (pending.empty() && !any_dirty) return;
  ensure_world();
  // Index loop: resolving never adds to `pending`, but keep it robust.
  for (size_t i = 0; i < pending.size(); ++i) resolve(*pending[i]);
  pending.clear();
  // Must follow the resolve loop, which marks bodies dirty: five new colliders on one body set the
  // flag five times but cost one rebuild.
  for (RigidBody::Impl* b : bodies)
    if (b->dirty) rebuild(*b);
}

void PhysicsSystem::Impl::resolve(Collider::Impl& c) {
  if (c.state != Collider::Impl::State::Pending) return;
  RigidBody* rb = nearest_body(c.owner);
  if (!rb) {
    make_standalone(c, nullptr);
    return;
  }
  // The body's rebuild takes it in (a child of the compound, or a trigger it carries).
  c.state = Collider::Impl::State::Dormant;
  c.body = rb;
  // A disabled body is left alone; `body_enabled` marks it dirty when it comes back.
  if (PhysicsBackEnd::of(*rb)->registered) PhysicsBackEnd::of(*rb)->dirty = true;
}

// A null `carrier` means the object stays where it is placed. Pass a carrier for triggers only: a
// solid collider becomes a static body that no later step moves.
void PhysicsSystem::Impl::make_standalone(Collider::Impl& c, RigidBody* carrier) {
  c.shape = make_shape(c.owner);
  if (!c.shape) {
    c.state = Collider::Impl::State::Dormant;  // invalid fields, logged by make_shape
    return;
  }
  const Collider& col = c.owner;
  // The centre offset turns with the object but is not scaled.
  btTransform pose = world_pose(col.object()) * btTransform(btQuaternion::getIdentity(), to_bt(col.center));
  c.body = carrier;
  c.moving = carrier != nullptr;
  if (col.is_trigger) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(c.shape.get());
    o->setWorldTransform(pose);
    int flags = btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= c.moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o->setCollisionFlags(flags);
    c.kind = PhysicsHandle::Kind::Trigger;
    // The handle, with its kind and body, must be complete before the object joins the world,
    // because the pair filter can run during the add.
    o->setUserPointer(static_cast<PhysicsHandle*>(&c));
    const int group = c.moving ? physics_group::kMovingTrigger : physics_group::kStaticTrigger;
    world->addCollisionObject(o.get(), group, physics_group::mask_for(group));
    // Bounds are refreshed for active objects only, so a moving trigger must never fall asleep,
    // while a fixed one can sleep from the start.
    o->forceActivationState(c.moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c.object = std::move(o);
    ++triggers;
    if (c.moving) moving_triggers.push_back(&c);
  } else {
    // Zero mass makes the body static in Bullet. There is no motion state, so the pose goes in
    // through the construction info.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, c.shape.get());
    info.m_startWorldTransform = pose;
    info.m_friction = col.friction;
    info.m_restitution = col.restitution;
    auto o = std::make_unique<btRigidBody>(info);
    c.kind = PhysicsHandle::Kind::Static;
    o->setUserPointer(static_cast<PhysicsHandle*>(&c));
    world->addRigidBody(o.get(), physics_group::kStatic, physics_group::mask_for(physics_group::kStatic));
    c.object = std::move(o);
    ++statics;
  }
  c.state = Collider::Impl::State::Standalone;
}

// Does nothing without a collision object, so `teardown` can call it on every collider whatever
// its state.
void PhysicsSystem::Impl::drop_standalone(Collider::Impl& c) {
  if (!c.object) return;
  if (world) {
    if (auto* rb = btRigidBody::upcast(c.object.get()))
      world->removeRigidBody(rb);
    else
      world->removeCollisionObject(c.object.get());
  }
  if (c.owner.is_trigger)
    --triggers;
  else
    --statics;
  if (c.moving) erase_value(moving_triggers, &c);
  // The object points at the shape, so it goes first, after leaving the world.
  c.object.reset();
  c.shape.reset();
  c.moving = false;
  c.state = Collider::Impl::State::Dormant;
}

// ---------------------------------------------------------------- stepping

void PhysicsSystem::Impl::step(float dt) {
  flush();
  if (!world) return;
  pre_step_sync();
  // One internal step of exactly dt: the engine already runs a fixed step.
  world->stepSimulation(dt, 0, dt);
  // A free count of 0 means the pool is used up. The flag outlives `teardown`, so the message
  // comes once per physics system, not once per world.
  if (!pools_full_logged && (config->getPersistentManifoldPool()->getFreeCount() == 0 ||
                             config->getCollisionAlgorithmPool()->getFreeCount() == 0)) {
    pools_full_logged = true;
    log("physics: more than " + std::to_string(kContactPoolSize) + " contacts at once; the rest come from the heap");
  }
  post_step_sync();
  // Events go out last, so handlers see object transforms from this step, and what they enable
  // waits for the next flush.
  contacts.gather(*world);
  contacts.dispatch();
}

void PhysicsSystem::Impl::pre_step_sync() {
  for (RigidBody::Impl* b : bodies) {
    if (!b->in_world) continue;
    btRigidBody& body = *b->body;
    SceneObject& o = b->owner.object();
    const Transform& t = o.transform();
    // Bullet puts a body's origin at its centre of mass. An unrotated object at y = 2 with its
    // centre of mass at y = -0.5 gives a body at y = 1.5; `post_step_sync` applies the negated
    // offset and gets 2 back.
    const btTransform com(btQuaternion::getIdentity(), to_bt(b->owner.center_of_mass()));
    if (b->members_on_descendants) update_child_poses(*b);
    if (b->owner.is_kinematic()) {
      // Bullet derives the kinematic velocity from the previous pose.
      body.setWorldTransform(world_pose(o) * com);
      b->pre_step_velocity = to_vec3(body.getLinearVelocity());
      continue;
    }
    // Exact comparison works because `post_step_sync` stores the values it reads back from the
    // transform. They are local, so moving a parent does not count as moving the body.
    const bool moved_by_code =
        b->has_written && (t.local_position() != b->written_position || t.local_rotation() != b->written_rotation);
    if (b->teleported || moved_by_code) {
      btTransform pose = world_pose(o) * com;
      body.setWorldTransform(pose);
      body.setInterpolationWorldTransform(pose);
      // A sleeping body has to be woken, or its bounds would stay at the old place and
      // `post_step_sync` would skip it. Its velocity is left as it was.
      body.activate(true);
      b->teleported = false;
    }
    // Taken before the solver changes it, so contacts can report the speed of approach instead of
    // the speed after the bounce.
    b->pre_step_velocity = to_vec3(body.getLinearVelocity());
  }
  for (Collider::Impl* c : moving_triggers) {
    const Collider& col = c->owner;
    c->object->setWorldTransform(world_pose(col.object()) * btTransform(btQuaternion::getIdentity(), to_bt(col.center)));
  }
}

void PhysicsSystem::Impl::post_step_sync() {
  for (RigidBody::Impl* b : bodies) {
    // Kinematic bodies are driven by their object, so nothing is written back to them; a sleeping
    // body has not moved.
    if (!b->in_world || b->owner.is_kinematic() || !b->body->isActive()) continue;
    const btTransform& t = b->body->getWorldTransform();
    const btVector3 origin = t * to_bt(-b->owner.center_of_mass());
    Transform& tr = b->owner.object().transform();
    tr.set_position_and_rotation(to_vec3(origin), glm::normalize(to_quat(t.getRotation())));
    // Read back after the write, not computed, so that rounding in the world-to-local conversion
    // is not taken for a move by code.
    b->written_position = tr.local_position();
    b->written_rotation = tr.local_rotation();
    b->has_written = true;
  }
}

}  // namespace engine
