// Timed invocations: a method of a component, named in its method table, called
// once after a delay in game time. They end with their component or on cancel.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/MethodTable.h"

namespace engine {

class Component;

class Invocations {
 public:
  Invocations();
  // Schedules `entry` on `target` at game time `due`.
  void schedule(Component& target, const MethodEntry& entry, double due, MethodArg arg);
  // Cancels the target's pending invocations, all or of one entry (null: all).
  void cancel(const Component& target, const MethodEntry* entry = nullptr);
  bool pending(const Component& target, const MethodEntry& entry) const;
  size_t size() const { return items_.size(); }
  // Calls every invocation due at `now`, earliest first; ones scheduled meanwhile wait for the next frame.
  void run_due(double now);
  void clear() { items_.clear(); }

 private:
  struct Item {
    std::weak_ptr<Component> target;
    const Component* key;
    const MethodEntry* entry;
    double due;
    uint64_t seq;
    MethodArg arg;
  };
  std::vector<Item> items_;  // sorted by (due, seq)
  std::vector<Item> running_;
  uint64_t next_seq_ = 0;
};

}  // namespace engine
