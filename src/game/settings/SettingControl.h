// One row of the settings panel: the setting named by `key` (a key of PlayerSettings'
// table), shown in `value` and changed by its slider (numbers) or its button (the next
// choice, on/off, or for a driving action: the next key pressed, see SettingsPanel).
// Every change is stored at once and applied to the engine.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Button;
class Slider;
class Text;
}  // namespace engine

namespace game {

class SettingControl : public engine::Component {
 public:
  std::string key;
  // Shows the value ("60%", "ON", "LEFT / A").
  engine::Ref<engine::Text> value;
  // Numbers only: drags the value within the setting's range.
  engine::Ref<engine::Slider> slider;
  // Texts and whole numbers: the button whose click (bound to `press`) steps the value.
  engine::Ref<engine::Button> button;

  void on_create() override;
  void on_enable() override;
  // Shows the value again in the new language.
  void on_language_changed() override;

  // Shows the stored value (after a change elsewhere: reset, a remapped key).
  void refresh();
  // The value's text as the row shows it.
  std::string shown_value() const;
  // The button's step: the next choice, or key capture for a driving action.
  void press();

  const engine::MethodTable* methods() const override;
  const engine::FieldTable* fields() const override;

 private:
  void slid(float v);
};

}  // namespace game
