// The first start-up loader: waits `LoadingTime` seconds of game time from its first
// frame, then opens the next scene in the build order.
#pragma once

#include "engine/Component.h"

namespace game {

class introLoader : public engine::Component {
 public:
  // Seconds to wait before opening the next scene; the scene may configure it.
  float LoadingTime = 15.0f;

  void on_start() override;
  // Loads the scene after the active one in the build order.
  void LoadScene();

  const engine::MethodTable* methods() const override;
  const engine::FieldTable* fields() const override;
};

}  // namespace game
