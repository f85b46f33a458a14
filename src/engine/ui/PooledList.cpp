/*
 * Keeps a fixed row of items showing a window onto a longer model. The setters store their
 * argument and then call rebind(), which walks the items, shows or hides each one and hands the
 * shown ones to the binder. The model size has to be set before scrolling, because scroll_to()
 * clamps against the size known at that moment.
 */
#include "engine/ui/PooledList.h"

#include <algorithm>

#include "engine/FieldTable.h"
#include "engine/SceneObject.h"

namespace engine {

void PooledList::set_binder(Binder binder) {
  binder_ = std::move(binder);
  rebind();
}

void PooledList::set_model_size(int size) {
  model_size_ = std::max(0, size);
  // A shrinking model pulls the window back to its last entry: first_ 8 with a new size of 5
  // becomes 4. The inner max keeps the upper bound at 0 for an empty model, since std::clamp needs
  // low <= high.
  first_ = std::clamp(first_, 0, std::max(0, model_size_ - 1));
  rebind();
}

void PooledList::scroll_to(int first) {
  first_ = std::clamp(first, 0, std::max(0, model_size_ - 1));
  rebind();
}

// Does not bind the new item; it keeps its current state until the next setter call runs rebind().
void PooledList::add_item(SceneObject& item) { items_.push_back(item.ref()); }

void PooledList::rebind() {
  for (size_t i = 0; i < items_.size(); ++i) {
    SceneObject* item = items_[i].get();
    // A destroyed item keeps its slot, so the items after it still map to the same entries.
    if (!item) continue;
    const int entry = first_ + static_cast<int>(i);
    const bool shown = entry < model_size_;
    item->set_active(shown);
    if (shown && binder_) binder_(*item, entry);
  }
}

const FieldTable* PooledList::fields() const {
  using T = PooledList;
  static const FieldTable table("PooledList", {
                                                  [] {
                                                    auto e =
                                                        FieldTable::field<T>("prototype", &PooledListDef::prototype);
                                                    // The member is a plain string, so the entry is
                                                    // marked by hand as naming a prototype.
                                                    e.type = FieldType::Prototype;
                                                    return e;
                                                  }(),
                                                  FieldTable::field<T>("count", &PooledListDef::count),
                                                  FieldTable::field<T>("step", &PooledListDef::step),
                                                  FieldTable::field<T>("columns", &PooledListDef::columns),
                                              });
  return &table;
}

}  // namespace engine
