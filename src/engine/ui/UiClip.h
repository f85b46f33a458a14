// Clips the drawing of an object's descendants to its own rectangle (scrolling
// level pages, lists): children outside it are cut off, the object itself is not.
#pragma once

#include "engine/Component.h"

namespace engine {

class UiClip : public Component {
 public:
  UiClip() : Component(DataOnly{}) {}
};

}  // namespace engine
