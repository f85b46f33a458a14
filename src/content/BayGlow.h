// Makes the bay floor's glow pulse slowly: the emission of its renderer's own material
// swings between `low` and `high` of its colour, once every `period` seconds of game time.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace content {

class BayGlow : public engine::Component {
 public:
  engine::Vec3 color{0.12f, 0.5f, 0.24f};   // the glow at full strength
  float low = 0.2f;                          // share of `color` at the dimmest
  float high = 1.0f;                         // share at the brightest
  float period = 2.0f;                       // seconds per pulse, > 0

  void on_create() override;
  void on_update() override;
};

}  // namespace content
