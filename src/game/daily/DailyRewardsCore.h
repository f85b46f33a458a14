// The daily calendar's clock base: the calendar's "now", its start-up report and the
// registered instance. DailyRewards builds the calendar's rules on top of it.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/WallClock.h"

namespace game {

// Listeners of one event, removable by the id add() returns.
template <class... Args>
class Listeners {
 public:
  using Fn = std::function<void(Args...)>;
  int add(Fn fn) {
    list_.push_back({++last_id_, std::move(fn)});
    return last_id_;
  }
  void remove(int id) {
    list_.erase(std::remove_if(list_.begin(), list_.end(), [id](const Entry& e) { return e.id == id; }), list_.end());
  }
  size_t size() const { return list_.size(); }
  // Calls every listener; a copy is walked, so listeners may add or remove listeners.
  void raise(Args... args) const {
    auto copy = list_;
    for (const Entry& e : copy) e.fn(args...);
  }

 private:
  struct Entry {
    int id;
    Fn fn;
  };
  std::vector<Entry> list_;
  int last_id_ = 0;
};

class DailyRewardsCore : public engine::Component {
 public:
  bool isSingleton = true;
  // Why the calendar could not start, when isErrorConnect is set.
  std::string errorMessage;
  bool isErrorConnect = false;
  // The calendar's clock, read from the wall clock.
  engine::WallClock::TimePoint now{};
  // Kept for settings files; nothing retries.
  int maxRetries = 3;
  // Raised once the calendar has started: (error, message).
  Listeners<bool, const std::string&> onInitialize;
  bool isInitialized = false;

  // The live calendar; absent outside the menu scene.
  static inline engine::Ref<DailyRewardsCore> _instance;

  void on_create() override { _instance = ref<DailyRewardsCore>(); }

 protected:
  // now := the wall clock.
  void tick_clock() { now = engine::WallClock::now(); }
};

}  // namespace game
