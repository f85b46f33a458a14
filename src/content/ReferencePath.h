// The level's reference path for the autopilot, carried by a component on the level's
// root object: legs in one gear each (forward or reverse), the last one ending at the
// bay centre, and the bay itself so a driver knows where and how to stop.
#pragma once

#include <vector>

#include "content/LevelDefinition.h"
#include "engine/Component.h"

namespace content {

class ReferencePath : public engine::Component {
 public:
  int level = 0;                      // the level number
  std::vector<PathSegment> segments;  // world (x, z) metres
  BayDefinition bay;
};

}  // namespace content
