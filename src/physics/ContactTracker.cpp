/*
 * Turns Bullet's contact manifolds into enter and exit events and delivers them to both sides of
 * each pair. gather collects this step's touches, sorts them by pair key and merges them with the
 * sorted pairs of the step before: a key found only now enters, a key found only before leaves.
 * dispatch then reads the queued events, which hold indices into the pair, exit and point buffers,
 * so it has to run before the next gather overwrites them. One Contact object is refilled for each
 * side that is told.
 */
#include "physics/ContactTracker.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "physics/PhysicsInternal.h"

namespace engine {
namespace {

// Relies on every non-null user pointer in the world being a PhysicsHandle; objects without one
// are skipped by gather.
const PhysicsHandle* handle_of(const btCollisionObject* o) {
  return o ? static_cast<const PhysicsHandle*>(o->getUserPointer()) : nullptr;
}

// Independent of argument order: (7, 3) and (3, 7) both give 3 in the high half and 7 in the low
// half. Sorting by key therefore sorts by lower id, then higher.
uint64_t pair_key(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}

// The collider a contact point names on one side (compound bodies name their child).
Collider* collider_of(const PhysicsHandle& h, int child) {
  // The casts here and below trust `kind`: Body means RigidBody::Impl, anything else
  // Collider::Impl.
  if (h.kind != PhysicsHandle::Kind::Body) return &static_cast<const Collider::Impl&>(h).owner;
  const auto& b = static_cast<const RigidBody::Impl&>(h);
  if (b.members.empty()) return nullptr;
  // An index that names no member, such as the initial -1 in make_pair, falls back to the first
  // collider.
  if (child < 0 || child >= static_cast<int>(b.members.size())) child = 0;
  return b.members[static_cast<size_t>(child)];
}

// `c` is dereferenced only for a collider handle, where collider_of never returns null; it can be
// null for a body without members.
SceneObject& body_object_of(const PhysicsHandle& h, Collider* c) {
  if (h.kind == PhysicsHandle::Kind::Body) return static_cast<const RigidBody::Impl&>(h).owner.object();
  const auto& ci = static_cast<const Collider::Impl&>(h);
  return ci.body ? ci.body->object() : c->object();
}

// Uses the velocity stored before the step, as the solver has already altered the current one by
// the time contacts are gathered. A side without a body counts as at rest.
Vec3 velocity_of(const PhysicsHandle& h) {
  if (h.kind == PhysicsHandle::Kind::Body) return static_cast<const RigidBody::Impl&>(h).pre_step_velocity;
  const auto& ci = static_cast<const Collider::Impl&>(h);
  if (ci.body && PhysicsBackEnd::of(*ci.body)) return PhysicsBackEnd::of(*ci.body)->pre_step_velocity;
  return Vec3(0.0f);
}

// The handle of the rigid body a side belongs to, if any (a trigger carried by a body names it).
const PhysicsHandle* body_handle_of(const PhysicsHandle& h) {
  if (h.kind == PhysicsHandle::Kind::Body) return &h;
  const auto& ci = static_cast<const Collider::Impl&>(h);
  return ci.body ? PhysicsBackEnd::of(*ci.body) : nullptr;
}

// Set while this object or one of its parents waits for destruction.
bool being_destroyed(const SceneObject* o) {
  for (; o; o = o->parent())
    if (o->destroy_pending() || !o->alive()) return true;
  return false;
}

}  // namespace

ContactTracker::ContactTracker() {
  pairs_.reserve(256);
  next_.reserve(256);
  exits_.reserve(64);
  touches_.reserve(256);
  points_.reserve(256);
  events_.reserve(64);
  contact_.points.reserve(16);
}

void ContactTracker::clear() {
  pairs_.clear();
  next_.clear();
  exits_.clear();
  touches_.clear();
  points_.clear();
  events_.clear();
}

// Binary search, so pairs_ must be sorted by key. gather asks before swapping in the new pairs, so
// the answer is about the previous step.
bool ContactTracker::was_touching(uint64_t key) const {
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key, [](const Pair& p, uint64_t k) { return p.key < k; });
  return it != pairs_.end() && it->key == key;
}

void ContactTracker::gather(btDiscreteDynamicsWorld& world) {
  // Events that were never dispatched are dropped here.
  touches_.clear();
  points_.clear();
  events_.clear();
  exits_.clear();
  next_.clear();

  btDispatcher* dispatcher = world.getDispatcher();
  const int manifolds = dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    // Bullet can keep a manifold with no points while only the bounds overlap.
    if (n == 0) continue;
    const PhysicsHandle* h0 = handle_of(m->getBody0());
    const PhysicsHandle* h1 = handle_of(m->getBody1());
    if (!h0 || !h1) continue;
    const bool t0 = h0->kind == PhysicsHandle::Kind::Trigger, t1 = h1->kind == PhysicsHandle::Kind::Trigger;
    if (t0 && t1) continue;
    // A trigger carried by a body never senses that body itself.
    if ((t0 || t1) && body_handle_of(*h0) == body_handle_of(*h1) && body_handle_of(*h0)) continue;
    // Distances are negative when the shapes penetrate, so the smallest is the closest or deepest
    // contact.
    float nearest = m->getContactPoint(0).getDistance();
    for (int j = 1; j < n; ++j) nearest = std::min(nearest, m->getContactPoint(j).getDistance());
    const uint64_t key = pair_key(h0->id, h1->id);
    // Two thresholds stop a pair from flickering: at a gap of 0.02 m a new pair is not accepted
    // yet, but one already touching stays.
    if (nearest > (was_touching(key) ? kReleaseDistance : kTouchDistance)) continue;
    touches_.push_back(Touch{key, t0 || t1, m});
  }
  std::sort(touches_.begin(), touches_.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });

  // Merge the sorted touches of this step with the sorted pairs of the last one.
  size_t ti = 0, pi = 0;
  // With old keys 3, 5 and new keys 5, 8, this emits an exit for 3, keeps 5 silently and emits an
  // enter for 8.
  while (ti < touches_.size() || pi < pairs_.size()) {
    // One pair can have several manifolds; the run of equal keys is treated as a single touch.
    size_t run_end = ti;
    while (run_end < touches_.size() && touches_[run_end].key == touches_[ti].key) ++run_end;
    const bool have_touch = ti < touches_.size();
    const bool have_pair = pi < pairs_.size();
    if (have_touch && have_pair && touches_[ti].key == pairs_[pi].key) {
      // A continuing pair keeps the sides recorded when it entered, even if a different child
      // collider touches now.
      next_.push_back(std::move(pairs_[pi]));
      ++pi;
      ti = run_end;
    } else if (have_touch && (!have_pair || touches_[ti].key < pairs_[pi].key)) {
      Event e{};
      e.type = touches_[ti].trigger ? EventType::TriggerEnter : EventType::CollisionEnter;
      e.from_exits = false;
      // An index into next_, which becomes pairs_ in the swap below, so dispatch looks it up
      // there.
      e.pair = static_cast<uint32_t>(next_.size());
      e.points_begin = static_cast<uint32_t>(points_.size());
      next_.emplace_back();
      // The end pointer is formed from the last element because run_end may equal the size of
      // touches_.
      make_pair(&touches_[ti], &touches_[run_end - 1] + 1, next_.back(), e.relative_velocity);
      e.points_end = static_cast<uint32_t>(points_.size());
      events_.push_back(e);
      ti = run_end;
    } else {
      // The point range stays 0..0, so exit events carry no contact points.
      Event e{};
      e.type = pairs_[pi].trigger ? EventType::TriggerExit : EventType::CollisionExit;
      e.from_exits = true;
      e.pair = static_cast<uint32_t>(exits_.size());
      exits_.push_back(std::move(pairs_[pi]));
      events_.push_back(e);
      ++pi;
    }
  }
  // next_ was filled in rising key order, which keeps pairs_ sorted for the next search and merge.
  pairs_.swap(next_);
  next_.clear();
  // Left before entered, triggers before collisions, each in pair order.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const Event& x, const Event& y) { return static_cast<int>(x.type) < static_cast<int>(y.type); });
}

// Expects a non-empty run of touches with the same key; kept points are appended to points_ and
// the caller records the range.
void ContactTracker::make_pair(const Touch* first, const Touch* last, Pair& out, Vec3& relative_velocity) {
  const btPersistentManifold* m0 = first->manifold;
  const PhysicsHandle* h0 = handle_of(m0->getBody0());
  const PhysicsHandle* h1 = handle_of(m0->getBody1());
  // The deepest point names the child colliders of compound bodies.
  int child0 = -1, child1 = -1;
  float deepest = 1e30f;
  for (const Touch* t = first; t != last; ++t) {
    const btPersistentManifold* m = t->manifold;
    // Manifolds of one pair may list the bodies in opposite order; child indices are mapped back
    // to the order of the first manifold.
    const bool swapped = handle_of(m->getBody0()) != h0;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      if (p.getDistance() < deepest) {
        deepest = p.getDistance();
        child0 = swapped ? p.m_index1 : p.m_index0;
        child1 = swapped ? p.m_index0 : p.m_index1;
      }
      // Comes after the depth test because triggers still need the deepest child even though they
      // store no points.
      if (first->trigger || p.getDistance() > kReleaseDistance) continue;
      // Oriented so that a is the lower id.
      const bool a_is_body0 = (handle_of(m->getBody0())->id < handle_of(m->getBody1())->id);
      RawPoint r;
      if (a_is_body0) {
        r.on_a = to_vec3(p.getPositionWorldOnA());
        r.on_b = to_vec3(p.getPositionWorldOnB());
        r.normal_on_b = to_vec3(p.m_normalWorldOnB);
      } else {
        // Bullet's normal points from its second body to its first, so exchanging the sides also
        // negates it.
        r.on_a = to_vec3(p.getPositionWorldOnB());
        r.on_b = to_vec3(p.getPositionWorldOnA());
        r.normal_on_b = -to_vec3(p.m_normalWorldOnB);
      }
      r.distance = p.getDistance();
      points_.push_back(r);
    }
  }
  Collider* c0 = collider_of(*h0, child0);
  Collider* c1 = collider_of(*h1, child1);
  const bool a_is_0 = h0->id < h1->id;
  const PhysicsHandle& ha = a_is_0 ? *h0 : *h1;
  const PhysicsHandle& hb = a_is_0 ? *h1 : *h0;
  Collider* ca = a_is_0 ? c0 : c1;
  Collider* cb = a_is_0 ? c1 : c0;
  auto fill = [](Side& s, const PhysicsHandle& h, Collider* c) {
    SceneObject& body_object = body_object_of(h, c);
    // References are stored instead of raw pointers because a side may be destroyed before its
    // exit is sent.
    s.body_object = body_object.ref();
    if (c) {
      s.collider = c->ref();
      s.object = c->object().ref();
    } else {
      s.collider = nullptr;
      s.object = body_object.ref();
    }
  };
  out.key = first->key;
  out.trigger = first->trigger;
  fill(out.a, ha, ca);
  fill(out.b, hb, cb);
  relative_velocity = velocity_of(ha) - velocity_of(hb);
}

void ContactTracker::dispatch() {
  // Callbacks may disable colliders (freeing manifolds) but never touch these buffers.
  for (size_t i = 0; i < events_.size(); ++i) {
    const Event& e = events_[i];
    const Pair& p = e.from_exits ? exits_[e.pair] : pairs_[e.pair];
    deliver(e, p.a, p.b, true);
    deliver(e, p.b, p.a, false);
  }
  // A second dispatch without a new gather sends nothing.
  events_.clear();
}

void ContactTracker::deliver(const Event& e, const Side& self, const Side& other, bool self_is_a) {
  SceneObject* first = self.object.get();
  SceneObject* second = self.body_object.get();
  // When the collider sits on the body's own object, that object is told once, not twice.
  if (second == first) second = nullptr;
  if (!first && !second) return;
  contact_.other_collider = other.collider;
  contact_.other_object = other.object;
  contact_.other_body_object = other.body_object.get() ? other.body_object : other.object;
  // The same Contact serves every delivery, so a callback that wants to keep the points must copy
  // them.
  contact_.points.clear();
  for (uint32_t i = e.points_begin; i < e.points_end; ++i) {
    const RawPoint& r = points_[i];
    ContactPoint cp;
    // Each side is given the point on the other's surface and a normal pointing from the other
    // towards itself.
    cp.point = self_is_a ? r.on_b : r.on_a;
    cp.normal = self_is_a ? r.normal_on_b : -r.normal_on_b;
    cp.separation = r.distance;
    contact_.points.push_back(cp);
  }
  // Own velocity minus the other's: if a moves at 5 along x into a resting b, a is told +5 and b
  // is told -5.
  contact_.relative_velocity = self_is_a ? e.relative_velocity : -e.relative_velocity;
  send(first, e.type);
  send(second, e.type);
}

void ContactTracker::send(SceneObject* o, EventType type) {
  if (!o || !o->active_in_hierarchy() || being_destroyed(o)) return;
  const auto& components = o->components();
  const size_t n = components.size();  // components added by a callback wait for the next event
  // The second bound covers components removed by a callback while the loop runs.
  for (size_t i = 0; i < n && i < components.size(); ++i) {
    Component* c = components[i].get();
    // Checked again for each component, as an earlier callback may have disabled it or destroyed
    // the object.
    if (!c->active_and_enabled() || being_destroyed(o)) continue;
    switch (type) {
      case EventType::TriggerEnter: c->on_trigger_enter(contact_); break;
      case EventType::TriggerExit: c->on_trigger_exit(contact_); break;
      case EventType::CollisionEnter: c->on_collision_enter(contact_); break;
      case EventType::CollisionExit: c->on_collision_exit(contact_); break;
    }
  }
}

}  // namespace engine
