// A shop slider's value in figures beside it ("-3°", "-40 mm"): the slider's value times
// `scale`, rounded to a whole number in the player's number format, put into `format` (a
// message: "{0} mm" is translated, "{0}°" has no letter to translate).
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

class SliderValue : public engine::Component {
 public:
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Text> text;
  float scale = 1.0f;
  std::string format = "{0}";

  // The text shown for `value`.
  std::string shown(float value) const;

  void on_update() override;
  const engine::FieldTable* fields() const override;
};

}  // namespace game
