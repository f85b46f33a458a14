/*
 * Runs coroutines in steps, at most once per frame after their first stretch. start takes
 * ownership of the handle and resumes it at once; after each resume the wait it left is armed with
 * the current frame and, for timed waits, a due time, which run tests on later frames. Stopping
 * only marks an item; compact later destroys its coroutine, and never while that coroutine is
 * running.
 */
#include "engine/Routines.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace engine {

Routines::Routines() { items_.reserve(1024); }

Routines::~Routines() { clear(); }

bool Routines::may_run(const Item& item) const {
  if (item.stopped) return false;
  auto owner = item.owner.lock();
  if (!owner || !owner->alive() || !owner->object().active_in_hierarchy()) return false;
  auto& promise = item.handle.promise();
  // The routine may be a member function of another component than its owner; resuming it after
  // that one dies would use a dead `this`.
  if (promise.has_subject) {
    auto s = promise.subject.lock();
    if (!s || !s->alive()) return false;
  }
  return true;
}

uint64_t Routines::start(Component& owner, Routine routine, const Time& time) {
  auto handle = routine.release();
  if (!handle) return 0;
  uint64_t id = next_id_++;
  items_.push_back(Item{handle, owner.weak_from_this(), &owner, id});
  // Run it now up to its first wait. Work on a copy index: the vector may grow meanwhile.
  size_t index = items_.size() - 1;
  ++depth_;
  resume(items_[index], time);
  --depth_;
  if (depth_ == 0) compact();
  return id;
}

void Routines::resume(Item& item, const Time& time) {
  Routine::Handle h = item.handle;
  uint64_t id = item.id;
  item.running = true;
  h.resume();
  // `item` may have moved if the routine started others; find it again by id.
  auto it = std::find_if(items_.begin(), items_.end(), [id](const Item& i) { return i.id == id; });
  // The search cannot fail: compact keeps items whose running flag is set, so the flag must stay
  // set until resume has returned.
  it->running = false;
  if (h.promise().failed) {
    log("routine stopped by an exception");
    it->stopped = true;
  } else if (h.done()) {
    it->stopped = true;
  } else {
    arm(*it, time);
  }
}

void Routines::arm(Item& item, const Time& time) {
  WaitState& w = item.handle.promise().wait;
  w.armed = true;
  w.armed_frame = time.frame_count();
  // A wait of 0.5 begun at 2.0 is due at 2.5 on the same clock.
  if (w.kind == WaitKind::Seconds) w.due = time.time() + w.seconds;
  if (w.kind == WaitKind::RealSeconds) w.due = time.unscaled_time() + w.seconds;
}

bool Routines::ready(Item& item, const Time& time) {
  WaitState& w = item.handle.promise().wait;
  if (w.armed_frame >= time.frame_count()) return false;  // never twice in the frame it waited
  switch (w.kind) {
    case WaitKind::None:
    case WaitKind::NextFrame: return true;
    case WaitKind::Seconds: return time.time() >= w.due;
    case WaitKind::RealSeconds: return time.unscaled_time() >= w.due;
    case WaitKind::Until: return !w.until || w.until();
  }
  return true;
}

void Routines::stop(uint64_t id) {
  for (auto& i : items_)
    if (i.id == id) i.stopped = true;
  if (depth_ == 0) compact();
}

void Routines::stop_owned_by(const Component& owner) {
  for (auto& i : items_)
    if (i.key == &owner) i.stopped = true;
  if (depth_ == 0) compact();
}

void Routines::run(const Time& time) {
  ++depth_;
  // The count is taken first so that routines started during this pass wait a frame. The second
  // bound covers clear, which shrinks the vector even in the middle of a pass.
  size_t n = items_.size();
  for (size_t k = 0; k < n && k < items_.size(); ++k) {
    if (!may_run(items_[k])) {
      items_[k].stopped = true;
      continue;
    }
    if (items_[k].running || !ready(items_[k], time)) continue;
    resume(items_[k], time);
  }
  --depth_;
  if (depth_ == 0) compact();
}

void Routines::compact() {
  auto gone = [](const Item& i) { return i.stopped && !i.running; };
  // Destroy before removing: remove_if leaves moved-from copies, not the removed items, at the tail.
  for (auto& i : items_)
    if (gone(i)) i.handle.destroy();
  std::erase_if(items_, gone);
}

void Routines::clear() {
  for (auto& i : items_) i.stopped = true;
  compact();
}

}  // namespace engine
