// A widget animation that plays while the component is enabled ("pop" grows the
// object in, "pulse" breathes it). The renderer reads scale() when it draws.
#pragma once

#include <string>

#include "engine/Component.h"

namespace engine {

class Animation : public Component {
 public:
  std::string kind = "pop";
  const FieldTable* fields() const override;
  // Seconds of game time since it was last enabled.
  float time() const { return time_; }
  // The drawing scale of the animated object at this moment.
  float scale() const;
  void on_enable() override { time_ = 0.0f; }
  void on_update() override;

 private:
  float time_ = 0.0f;
};

}  // namespace engine
