// The scheduler of resumable routines: resumes each one once per frame when its
// wait is over, and stops those whose owner is gone or deactivated.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Routine.h"

namespace engine {

class Component;
class Time;

class Routines {
 public:
  Routines();
  ~Routines();
  // Takes over `routine`, owned by `owner`, and runs it at once up to its first wait. Returns its id.
  uint64_t start(Component& owner, Routine routine, const Time& time);
  void stop(uint64_t id);
  // Stops every routine owned by `owner`.
  void stop_owned_by(const Component& owner);
  // Resumes the routines whose waits are over. Routines started meanwhile wait for the next frame.
  void run(const Time& time);
  // Destroys every routine (scene teardown, engine shutdown).
  void clear();
  size_t size() const { return items_.size(); }

 private:
  struct Item {
    Routine::Handle handle;
    std::weak_ptr<Component> owner;
    const Component* key;
    uint64_t id;
    bool stopped = false;
    bool running = false;
  };
  bool may_run(const Item& item) const;
  void arm(Item& item, const Time& time);
  bool ready(Item& item, const Time& time);
  void resume(Item& item, const Time& time);
  void compact();

  std::vector<Item> items_;
  uint64_t next_id_ = 1;
  int depth_ = 0;  // nested runs (a routine starting another): compact only at the outermost
};

}  // namespace engine
