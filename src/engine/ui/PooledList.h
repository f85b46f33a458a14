// A pooled list: when the scene loads, the scene's prototype `prototype` is built
// `count` times under this object, item i offset by `step` per column and row. Code
// binds the items to a model (level numbers, cars, shop variants, day cards): item i
// shows model entry first() + i, items past the model's end are hidden. Scrolling and
// model changes re-bind the same items, without allocating.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

struct PooledListDef {
  std::string prototype;
  int count = 0;
  Vec2 step{0.0f, 100.0f};  // canvas units from one item to the next column / row
  int columns = 1;          // items per row
};

class PooledList : public Component, public PooledListDef {
 public:
  // Called with an item and the model entry it now shows.
  using Binder = std::function<void(SceneObject& item, int entry)>;

  PooledList() : Component(DataOnly{}) {}
  // Sets the binder and re-binds every item.
  void set_binder(Binder binder);
  // The model now has `size` entries; re-binds.
  void set_model_size(int size);
  // Shows entries from `first` on (held within 0..model size - 1); re-binds.
  void scroll_to(int first);
  int first() const { return first_; }
  int model_size() const { return model_size_; }
  size_t item_count() const { return items_.size(); }
  // Item i (0..item_count()-1), or null once destroyed.
  SceneObject* item(size_t i) const { return items_[i].get(); }
  // Appends an item (the scene builder does this for each one it builds).
  void add_item(SceneObject& item);

  const FieldTable* fields() const override;

 private:
  void rebind();
  Binder binder_;
  std::vector<Ref<SceneObject>> items_;
  int model_size_ = 0;
  int first_ = 0;
};

}  // namespace engine
