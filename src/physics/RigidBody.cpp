/*
 * Keeps a RigidBody component and its Bullet body in step. Enabling the component hands it to the
 * physics system, whose rebuild gathers the colliders below it into one compound shape and adds
 * the body to the world. Setters edit a live body in place; outside the world they keep the value
 * in a field or a pending sum that the next rebuild picks up. Bullet's body frame sits at the
 * centre of mass, not at the object's origin, so poses, child transforms and origin velocities are
 * shifted by center_of_mass_ on the way in and out.
 */
#include "physics/RigidBody.h"

#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "physics/PhysicsInternal.h"

namespace engine {
namespace {

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

// Multiplied on the right of a pose it moves along that pose's own axes, so world_pose(o) *
// offset(com) is the body frame, and offset(-com) on the left of a child pose undoes it.
btTransform offset(Vec3 v) { return btTransform(btQuaternion::getIdentity(), to_bt(v)); }

RigidBody* nearest_body(const Collider& c) { return c.object().get_component_in_parent<RigidBody>(); }

// The pose of `o` in `ancestor`'s frame from the local placements between them (scale ignored),
// exact while none of them changes.
btTransform relative_pose(const SceneObject& o, const SceneObject& ancestor) {
  btTransform t = btTransform::getIdentity();
  // Walks upwards, putting each parent's placement on the left. If `ancestor` is not above `o`,
  // the walk ends at the root and the pose is relative to that instead.
  for (const SceneObject* x = &o; x && x != &ancestor; x = x->parent())
    t = to_bt(x->transform().local_position(), x->transform().local_rotation()) * t;
  return t;
}

// The same pose as a position and rotation, far cheaper to build than a btTransform per level:
// the per-step test of whether a compound's child moved.
void placement(const SceneObject& o, const SceneObject& ancestor, Vec3 centre, Vec3& position, Quat& rotation) {
  // Starting from the centre makes the result match relative_pose(o, ancestor) * offset(centre).
  // With centre (1, 0, 0) and one level at (0, 2, 0) turned 90 degrees about z, the position
  // becomes (0, 2, 0) + (0, 1, 0) = (0, 3, 0).
  position = centre;
  rotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
  for (const SceneObject* x = &o; x && x != &ancestor; x = x->parent()) {
    position = x->transform().local_position() + x->transform().local_rotation() * position;
    rotation = x->transform().local_rotation() * rotation;
  }
}

// One bad field of any kind discards the mass too: 1200 kg with a linear damping of 2 still gives
// 1 kg. The damping defaults are applied separately, in rebuild.
float valid_mass(const RigidBody& rb) {
  std::string why;
  if (validate_rigid_body(rb, why)) return rb.mass;
  log("rigid body on \"" + rb.object().name() + "\": " + why + "; using 1 kg and default damping");
  return 1.0f;
}

// Switches a body in the world between kinematic and dynamic in place, keeping its contacts.
void apply_motion_type(RigidBody::Impl& b) {
  // b.body must exist; set_kinematic checks in_world first and rebuild calls this only after
  // adding the body.
  btRigidBody& body = *b.body;
  const RigidBody& rb = b.owner;
  if (rb.is_kinematic()) {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    // Bullet derives a kinematic body's velocity from the gap between its interpolation and world
    // transforms, so equal transforms keep it from seeming to move in the next step.
    body.setInterpolationWorldTransform(body.getWorldTransform());
    body.clearForces();
    // Zero mass means zero inverse mass: contacts can't push the body. local_inertia stays in the
    // Impl for the switch back.
    body.setMassProps(0.0f, btVector3(0, 0, 0));
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(valid_mass(rb), b.local_inertia);
    // The world-space tensor depends on the local inertia and the current rotation; without this
    // the old one would stay in use until Bullet next refreshes it.
    body.updateInertiaTensor();
    body.setGravity(rb.use_gravity && b.system && b.system->world ? b.system->world->getGravity() : btVector3(0, 0, 0));
    // Forced, because Bullet's plain setActivationState refuses to leave DISABLE_DEACTIVATION,
    // which the kinematic branch sets.
    body.forceActivationState(rb.is_vehicle_chassis() ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body.activate(true);
  }
}

}  // namespace

bool validate_rigid_body(const RigidBody& b, std::string& why) {
  // NaN compares false with everything, so the range tests alone would let it through. Checks stop
  // at the first bad field, and `why` is left untouched on success.
  if (!std::isfinite(b.mass) || b.mass <= 0.0f) {
    why = "RigidBody.mass must be > 0, got " + number(b.mass);
    return false;
  }
  if (!std::isfinite(b.linear_damping) || b.linear_damping < 0.0f || b.linear_damping > 1.0f) {
    why = "RigidBody.linear_damping must be within 0..1, got " + number(b.linear_damping);
    return false;
  }
  if (!std::isfinite(b.angular_damping) || b.angular_damping < 0.0f || b.angular_damping > 1.0f) {
    why = "RigidBody.angular_damping must be within 0..1, got " + number(b.angular_damping);
    return false;
  }
  if (!finite(b.center_of_mass())) {
    why = "RigidBody.center_of_mass must be finite";
    return false;
  }
  return true;
}

// The Impl exists from construction on, so setters can store pending values before the body is
// ever enabled.
RigidBody::RigidBody() : Component(DataOnly{}), impl_(std::make_unique<Impl>(*this)) { impl_->id = next_physics_id(); }

RigidBody::~RigidBody() {
  // Runs while impl_ is still alive, so the system can let go of it before it is freed.
  if (impl_->system) impl_->system->body_disabled(*impl_);
}

void RigidBody::on_enable() {
  PhysicsSystem::Impl* s = physics_of(engine());
  if (!s) {
    // One message per process, not one per body.
    static bool told = false;
    if (!told) log("a RigidBody was enabled but the engine has no PhysicsSystem; add it before loading scenes");
    told = true;
    return;
  }
  s->body_enabled(*impl_);
}

void RigidBody::on_disable() {
  if (impl_->system) impl_->system->body_disabled(*impl_);
}

bool RigidBody::in_world() const { return impl_->in_world; }

void RigidBody::set_kinematic(bool k) {
  if (kinematic_ == k) return;
  kinematic_ = k;
  // Outside the world the flag is enough, since rebuild calls apply_motion_type itself.
  if (impl_->in_world) apply_motion_type(*impl_);
}

void RigidBody::set_vehicle_chassis(bool chassis) {
  if (vehicle_chassis_ == chassis) return;
  vehicle_chassis_ = chassis;
  if (impl_->registered) impl_->dirty = true;  // re-added with the new collision group
}

Vec3 RigidBody::velocity() const {
  if (!impl_->in_world) return impl_->pending_velocity;
  const btRigidBody& b = *impl_->body;
  // r points from the centre of mass to the object's origin, in world axes. With the centre at (0,
  // 0.5, 0), no rotation and a spin of (0, 0, 2), r is (0, -0.5, 0) and the cross product adds (1,
  // 0, 0) to the origin's velocity.
  const btVector3 r = -(b.getWorldTransform().getBasis() * to_bt(center_of_mass_));
  return to_vec3(b.getLinearVelocity() + b.getAngularVelocity().cross(r));
}

void RigidBody::set_velocity(Vec3 v) {
  if (!finite(v) || kinematic_) return;
  if (!impl_->in_world) {
    impl_->pending_velocity = v;
    return;
  }
  btRigidBody& b = *impl_->body;
  const btVector3 r = -(b.getWorldTransform().getBasis() * to_bt(center_of_mass_));
  // The inverse of velocity(), using the spin of this moment. Set the angular velocity first when
  // setting both, or the origin's velocity changes again if the centre of mass is off the origin.
  b.setLinearVelocity(to_bt(v) - b.getAngularVelocity().cross(r));
  b.activate(true);
}

Vec3 RigidBody::angular_velocity() const {
  return impl_->in_world ? to_vec3(impl_->body->getAngularVelocity()) : impl_->pending_angular;
}

void RigidBody::set_angular_velocity(Vec3 w) {
  if (!finite(w) || kinematic_) return;
  if (!impl_->in_world) {
    impl_->pending_angular = w;
    return;
  }
  impl_->body->setAngularVelocity(to_bt(w));
  impl_->body->activate(true);
}

void RigidBody::set_center_of_mass(Vec3 c) {
  if (!finite(c)) {
    log("RigidBody.center_of_mass on \"" + object().name() + "\" must be finite; the change is ignored");
    return;
  }
  if (c == center_of_mass_) return;
  center_of_mass_ = c;
  Impl& b = *impl_;
  // Rebuild reads center_of_mass_ afresh, so editing a compound that is about to be replaced would
  // be wasted.
  if (!b.in_world || b.dirty) {
    if (b.registered) b.dirty = true;
    return;
  }
  // In place, so the body keeps its contacts: shift the children, then the body frame.
  for (size_t i = 0; i < b.members.size(); ++i)
    b.compound->updateChildTransform(static_cast<int>(i), offset(-c) * PhysicsBackEnd::of(*b.members[i])->relative,
                                     false);
  // The child updates above skip the bounds, which are computed once here.
  b.compound->recalculateLocalAabb();
  const float mass = valid_mass(*this);
  if (!b.members.empty()) b.compound->calculateLocalInertia(mass, b.local_inertia);
  // A kinematic body must keep its zero mass; the new inertia waits in local_inertia until it
  // turns dynamic.
  if (!kinematic_) {
    b.body->setMassProps(mass, b.local_inertia);
    b.body->updateInertiaTensor();
  }
  // The children moved by -c and the frame moves by +c, so the shapes stay where they were in the
  // world. With c = (0, 0, 1), a collider at the origin sits at z = -1 in a frame moved to z = +1.
  const btTransform pose = world_pose(object()) * offset(c);
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
}

void RigidBody::add_force(Vec3 f) {
  if (!finite(f) || kinematic_) return;
  if (!impl_->in_world) {
    // Calls add up until rebuild applies the sum and clears it.
    impl_->pending_force += f;
    return;
  }
  impl_->body->applyCentralForce(to_bt(f));
  impl_->body->activate(true);
}

void RigidBody::add_impulse(Vec3 j) {
  if (!finite(j) || kinematic_) return;
  if (!impl_->in_world) {
    impl_->pending_impulse += j;
    return;
  }
  impl_->body->applyCentralImpulse(to_bt(j));
  impl_->body->activate(true);
}

void RigidBody::teleport(Vec3 position, Quat rotation) {
  if (!finite(position)) return;
  Transform& t = object().transform();
  t.set_position_and_rotation(position, rotation);
  Impl& b = *impl_;
  if (!b.in_world) {
    b.teleported = true;
    return;
  }
  const btTransform pose = world_pose(object()) * offset(center_of_mass_);
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  b.body->activate(true);
  // Rebuild leaves the same record, so written_* matches the transform after either path.
  b.written_position = t.local_position();
  b.written_rotation = t.local_rotation();
  b.has_written = true;
}

btRigidBody* bullet_body(RigidBody& rb) {
  RigidBody::Impl* b = PhysicsBackEnd::of(rb);
  if (!b->registered || !b->system) return nullptr;
  // Brings pending changes into the world first, so callers don't get a body with an outdated
  // shape or group. The body may still be out afterwards, for instance when its object is
  // inactive, hence the second check.
  if (b->dirty || !b->in_world) b->system->flush();
  return b->in_world ? b->body.get() : nullptr;
}

// ---------------------------------------------------------------- compound bodies

void PhysicsSystem::Impl::rebuild(RigidBody::Impl& b) {
  b.dirty = false;
  btDiscreteDynamicsWorld& w = ensure_world();
  // Taken out before its shape, flags and group change, so Bullet doesn't keep contact pairs made
  // for the old ones.
  if (b.in_world) w.removeRigidBody(b.body.get());
  b.in_world = false;
  RigidBody& rb = b.owner;
  SceneObject& o = rb.object();
  if (!o.active_in_hierarchy() || !rb.active_and_enabled()) return;

  scratch_colliders.clear();
  o.get_components_in_children<Collider>(scratch_colliders);
  // The old compound and shapes stay alive until the new ones are in place.
  std::unique_ptr<btCompoundShape> old_compound = std::move(b.compound);
  // b.body points at the old compound until setCollisionShape below, and a compound holds its
  // children by raw pointer.
  std::vector<std::unique_ptr<btCollisionShape>> old_shapes;
  b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(scratch_colliders.size()));
  b.members.clear();
  b.members_on_descendants = false;
  const btTransform com_shift = offset(-rb.center_of_mass());
  for (Collider* c : scratch_colliders) {
    Collider::Impl* ci = PhysicsBackEnd::of(*c);
    if (ci->system != this || ci->state == Collider::Impl::State::Off || !c->active_and_enabled()) continue;
    // With nested bodies, a collider goes to the nearest one only.
    if (nearest_body(*c) != &rb) continue;
    // Triggers stay out of the compound, where they would collide as solids; each gets its own
    // object tied to this body, kept if it already has one.
    if (c->is_trigger) {
      if (ci->state != Collider::Impl::State::Standalone || ci->body != &rb) {
        drop_standalone(*ci);
        make_standalone(*ci, &rb);
      }
      continue;
    }
    if (ci->state == Collider::Impl::State::Standalone) drop_standalone(*ci);
    std::unique_ptr<btCollisionShape> shape = make_shape(*c);
    if (!shape) {
      ci->state = Collider::Impl::State::Dormant;
      continue;
    }
    if (ci->shape) old_shapes.push_back(std::move(ci->shape));
    ci->shape = std::move(shape);
    // Measured from the object's origin, without the centre of mass, so moving that centre later
    // needs no new walk up the hierarchy.
    ci->relative = relative_pose(c->object(), o) * offset(c->center);
    placement(c->object(), o, c->center, ci->placed_position, ci->placed_rotation);
    ci->state = Collider::Impl::State::InBody;
    ci->body = &rb;
    // Members and compound children share one index; set_center_of_mass and update_child_poses
    // rely on it.
    ci->child_index = static_cast<int>(b.members.size());
    b.compound->addChildShape(com_shift * ci->relative, ci->shape.get());
    if (&c->object() != &o) b.members_on_descendants = true;
    b.members.push_back(c);
  }

  const float mass = valid_mass(rb);
  if (b.members.empty()) {
    // Bullet reads zero inertia as unable to turn, so a body without shapes needs some: 1 kg gives
    // 0.1.
    const float i = 0.4f * mass * 0.25f;  // a half-metre ball
    b.local_inertia.setValue(i, i, i);
  } else {
    b.compound->calculateLocalInertia(mass, b.local_inertia);
  }
  const btTransform pose = world_pose(o) * offset(rb.center_of_mass());
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.compound.get(), b.local_inertia);
    info.m_startWorldTransform = pose;
    b.body = std::make_unique<btRigidBody>(info);
    // The user pointer is a void*, so it must be cast back to the same PhysicsHandle* type that
    // goes in here.
    b.body->setUserPointer(static_cast<PhysicsHandle*>(&b));
  } else {
    b.body->setCollisionShape(b.compound.get());
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
  }
  b.body->setCollisionFlags(b.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
  // A kinematic body being rebuilt still has zero mass, which Bullet flags as static; a real mass
  // clears that before the add.
  b.body->setMassProps(mass, b.local_inertia);
  b.body->updateInertiaTensor();
  std::string why;
  const bool valid = validate_rigid_body(rb, why);
  b.body->setDamping(valid ? rb.linear_damping : 0.0f, valid ? rb.angular_damping : 0.05f);
  b.body->setFriction(b.members.empty() ? 0.6f : b.members.front()->friction);
  b.body->setRestitution(b.members.empty() ? 0.0f : b.members.front()->restitution);
  int flags = b.body->getFlags();
  // Without this flag, addRigidBody would overwrite the body's gravity with the world's.
  b.body->setFlags(rb.use_gravity ? (flags & ~BT_DISABLE_WORLD_GRAVITY) : (flags | BT_DISABLE_WORLD_GRAVITY));
  const int group = rb.is_vehicle_chassis() ? physics_group::kChassis : physics_group::kDynamic;
  // Added as dynamic so Bullet lists it among moving bodies; kinematic is switched on in place.
  w.addRigidBody(b.body.get(), group, physics_group::mask_for(group));
  b.in_world = true;
  apply_motion_type(b);
  if (!rb.is_kinematic()) {
    // Added, not assigned: a rebuilt body keeps the velocity it had before it was removed.
    b.body->setLinearVelocity(b.body->getLinearVelocity() + to_bt(b.pending_velocity));
    b.body->setAngularVelocity(b.body->getAngularVelocity() + to_bt(b.pending_angular));
    b.body->applyCentralForce(to_bt(b.pending_force));
    b.body->applyCentralImpulse(to_bt(b.pending_impulse));
  }
  // Cleared for kinematic bodies too, so an old push is not released when they turn dynamic.
  b.pending_velocity = b.pending_angular = b.pending_force = b.pending_impulse = Vec3(0.0f);
  b.teleported = false;
  b.written_position = o.transform().local_position();
  b.written_rotation = o.transform().local_rotation();
  b.has_written = true;
}

void PhysicsSystem::Impl::update_child_poses(RigidBody::Impl& b) {
  const SceneObject& o = b.owner.object();
  const btTransform com_shift = offset(-b.owner.center_of_mass());
  bool changed = false;
  for (size_t i = 0; i < b.members.size(); ++i) {
    Collider::Impl& ci = *PhysicsBackEnd::of(*b.members[i]);
    Vec3 position;
    Quat rotation;
    placement(b.members[i]->object(), o, b.members[i]->center, position, rotation);
    if (position == ci.placed_position && rotation == ci.placed_rotation) continue;
    ci.placed_position = position;
    ci.placed_rotation = rotation;
    const btTransform rel = relative_pose(b.members[i]->object(), o) * offset(b.members[i]->center);
    // The first test can fail on a mere change of form: q and -q are the same rotation.
    if (rel == ci.relative) continue;
    ci.relative = rel;
    b.compound->updateChildTransform(static_cast<int>(i), com_shift * rel, false);
    changed = true;
  }
  if (changed) b.compound->recalculateLocalAabb();
}

}  // namespace engine
