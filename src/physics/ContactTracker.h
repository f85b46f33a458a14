// Follows which pairs of colliders touch (collisions) or overlap (triggers) from one
// physics step to the next, and sends the entered and left events after the step to
// the components of both sides. Buffers are reused, so a step in which nothing
// changes allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Contact.h"
#include "engine/Math.h"
#include "engine/Ref.h"

class btDiscreteDynamicsWorld;
class btPersistentManifold;

namespace engine {

class Component;
class SceneObject;

class ContactTracker {
 public:
  // A pair enters once a contact point is within this many metres ...
  static constexpr float kTouchDistance = 0.01f;
  // ... and leaves once no point is within this many.
  static constexpr float kReleaseDistance = 0.04f;

  ContactTracker();
  // Reads the world's contact manifolds after a step and queues the changes as events.
  void gather(btDiscreteDynamicsWorld& world);
  // Sends the queued events: trigger left, collision left, trigger entered, collision entered.
  void dispatch();
  // Forgets every pair without events (the world went away).
  void clear();
  // Pairs in touch or overlapping after the last step.
  int pair_count() const { return static_cast<int>(pairs_.size()); }

 private:
  struct Side {
    Ref<Component> collider;
    Ref<SceneObject> object;
    Ref<SceneObject> body_object;
  };
  struct Pair {
    uint64_t key = 0;
    bool trigger = false;
    Side a, b;  // a: the lower physics id
  };
  struct Touch {
    uint64_t key;
    bool trigger;
    const btPersistentManifold* manifold;
  };
  struct RawPoint {
    Vec3 on_a, on_b, normal_on_b;  // normal_on_b points from b towards a
    float distance;
  };
  enum class EventType : uint8_t { TriggerExit, CollisionExit, TriggerEnter, CollisionEnter };
  struct Event {
    EventType type;
    bool from_exits;  // the pair lives in exits_ (else in pairs_)
    uint32_t pair;
    uint32_t points_begin, points_end;
    Vec3 relative_velocity;  // a's velocity minus b's
  };

  bool was_touching(uint64_t key) const;
  void make_pair(const Touch* first, const Touch* last, Pair& out, Vec3& relative_velocity);
  void deliver(const Event& e, const Side& self, const Side& other, bool self_is_a);
  void send(SceneObject* o, EventType type);

  std::vector<Pair> pairs_;  // sorted by key
  std::vector<Pair> next_;
  std::vector<Pair> exits_;
  std::vector<Touch> touches_;
  std::vector<RawPoint> points_;
  std::vector<Event> events_;
  Contact contact_;
};

}  // namespace engine
