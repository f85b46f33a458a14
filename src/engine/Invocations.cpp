/*
 * Keeps delayed method calls sorted by due time and runs those whose time has come. Due items move
 * to a separate list before any call, so a called method can schedule or cancel without disturbing
 * the loop.
 */
#include "engine/Invocations.h"

#include <algorithm>

#include "engine/Component.h"

namespace engine {

Invocations::Invocations() {
  items_.reserve(1024);
  running_.reserve(1024);
}

void Invocations::schedule(Component& target, const MethodEntry& entry, double due, MethodArg arg) {
  Item item{target.weak_from_this(), &target, &entry, due, next_seq_++, std::move(arg)};
  // Equal times keep scheduling order through seq: a new item due at 2.0 goes after those already
  // due at 2.0.
  auto at = std::upper_bound(items_.begin(), items_.end(), item, [](const Item& a, const Item& b) {
    return a.due < b.due || (a.due == b.due && a.seq < b.seq);
  });
  items_.insert(at, std::move(item));
}

void Invocations::cancel(const Component& target, const MethodEntry* entry) {
  auto match = [&](const Item& i) { return i.key == &target && (!entry || i.entry == entry); };
  std::erase_if(items_, match);
  // Also drop ones taken for this frame but not yet called.
  for (auto& i : running_)
    if (match(i)) i.entry = nullptr;
}

bool Invocations::pending(const Component& target, const MethodEntry& entry) const {
  return std::any_of(items_.begin(), items_.end(),
                     [&](const Item& i) { return i.key == &target && i.entry == &entry; });
}

void Invocations::run_due(double now) {
  size_t n = 0;
  while (n < items_.size() && items_[n].due <= now) ++n;
  if (n == 0) return;
  running_.clear();
  std::move(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(n), std::back_inserter(running_));
  items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(n));
  for (size_t i = 0; i < running_.size(); ++i) {
    Item& item = running_[i];
    if (!item.entry) continue;
    // The locked pointer keeps the component in memory during the call, even if the method drops
    // its last other owner.
    auto target = item.target.lock();
    if (!target || !target->alive()) continue;
    const MethodEntry* entry = item.entry;
    MethodArg arg = std::move(item.arg);
    entry->call(*target, arg);
  }
  running_.clear();
}

}  // namespace engine
