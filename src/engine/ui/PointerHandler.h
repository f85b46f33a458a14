// A widget that takes pointer events. The engine routes each touch to the topmost
// widget under it that blocks the pointer; the nearest handler on it or its parents
// gets the events when it is interactable.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct PointerEvent {
  int touch_id = 0;
  Vec2 position{0.0f};        // canvas units
  Vec2 delta{0.0f};           // canvas units since the previous event of this touch
  Vec2 press_position{0.0f};  // where the touch went down, canvas units
};

class PointerHandler : public Component {
 public:
  PointerHandler() = default;
  // False: the handler swallows nothing and reacts to nothing (a greyed button).
  virtual bool interactable() const { return true; }
  virtual void on_pointer_down(const PointerEvent&) {}
  virtual void on_pointer_up(const PointerEvent&) {}
  // Down and up on the same handler.
  virtual void on_click(const PointerEvent&) {}
  virtual void on_drag(const PointerEvent&) {}
  // True for handlers that scroll: a press that starts on a child handler which does not
  // take drags (a button) is handed to the nearest such parent once it moves far enough.
  virtual bool takes_drags() const { return false; }
  // True between down and up.
  bool held() const { return held_count_ > 0; }

 protected:
  explicit PointerHandler(DataOnly d) : Component(d) {}

 private:
  friend class UiRouter;
  int held_count_ = 0;
};

}  // namespace engine
