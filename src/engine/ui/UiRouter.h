// Routes the frame's touches to widgets: each touch goes to the topmost widget under
// it that blocks the pointer, then to the nearest pointer handler on it or its parents.
#pragma once

#include <vector>

#include "engine/Ref.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Engine;
class Input;

class UiRouter {
 public:
  // Delivers down, drag, up and click events for every touch event of this frame.
  void route(Engine& engine, const Input& input);
  // The handler that would take a touch at `canvas_point` now, or null (tests, scripts).
  PointerHandler* handler_at(Engine& engine, Vec2 canvas_point);
  // Clicks the handler of the active object named `name` as if tapped; false when none is there.
  static bool click_object(Engine& engine, std::string_view name);

 private:
  struct Press {
    int touch_id;
    Ref<Component> handler;
    Vec2 press_position;
  };
  std::vector<Press> presses_;
};

}  // namespace engine
