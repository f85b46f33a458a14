// The HUD's speed and gear beside the pedals ("D  12 km/h", "R  4 km/h"), read from the car
// in play each frame, and, on the first levels, the keys that drive it (the controller's
// buttons once a controller is connected), so a new player knows that the brake reverses
// at a standstill. The keys line is written again when a controller is plugged in or out
// and when the player binds other keys or controls mid-level.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "vehicle/DriveKeys.h"
#include "vehicle/DrivePad.h"

namespace engine {
class Text;
}

namespace game {

class DriveReadout : public engine::Component {
 public:
  // The last level number that shows the keys.
  static constexpr int kLastLevelWithKeys = 3;
  // Seconds of play the keys line stays up.
  static constexpr float kKeysSeconds = 15.0f;

  engine::Ref<engine::Text> speed;
  // The keys line; hidden from level kLastLevelWithKeys + 1 on.
  engine::Ref<engine::Text> keys;

  void on_start() override;
  void on_update() override;
  // Writes the keys hint again in the new language (the speed is written every frame).
  void on_language_changed() override;

  // "D  12 km/h" for `kmh` along the car (negative backwards) and `reverse` gear.
  static std::string speed_text(float kmh, bool reverse);
  // The keys line for the bound keys, or for a controller.
  static std::string keys_text(bool controller);

  const engine::FieldTable* fields() const override;

 private:
  // What the keys line was written for.
  bool controller_ = false;
  engine::DriveKeys shown_keys_;
  engine::DrivePad shown_pad_;
  double started_ = 0.0;
};

}  // namespace game
