// The settings panel, in the menu (opened from the menu bar, closed by Back) and over the
// pause panel (opened by its SETTINGS button, closed back to it). It owns the key capture of
// the driving actions: after a key row's press the next key down binds that action, unless
// another action uses it (refused, with the reason shown) or it is Escape (cancels). A
// controller row takes the next controller button, trigger or stick half pushed the same way
// (B or Escape cancels). While it captures, and until the controller press that ended it is
// released, the menu and the level do not act on keys and buttons.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "vehicle/DrivePad.h"

namespace engine {
class SceneObject;
class Input;
class Text;
}  // namespace engine

namespace game {

class SettingControl;

class SettingsPanel : public engine::Component {
 public:
  // The panel it opens over (the pause panel), which stays shown beneath it; empty in the menu.
  engine::Ref<engine::SceneObject> return_to;
  // The line that says what a key press did ("PRESS A KEY FOR THROTTLE", a refusal).
  engine::Ref<engine::Text> message;

  // True while some settings panel waits for a key.
  static bool capturing();

  void on_update() override;
  void on_disable() override;

  // Shows the panel over `return_to`.
  void Open();
  // Back: the menu's previous panel, or `return_to` again.
  void Close();
  // Every driving key and controller control back to its default, in one commit.
  void ResetKeys();
  // Waits for the key that `row` (a driving action's row) binds next.
  void capture_for(SettingControl& row);
  // Binds `key_name` to the capturing row's action; false (message shown) when refused.
  bool bind_key(const std::string& key_name);

  const engine::MethodTable* methods() const override;
  const engine::FieldTable* fields() const override;

 private:
  void say(const std::string& text);
  void refresh_rows();
  void stop_capture();
  void capture_pad(engine::Input& in);
  // True while the controller control that ended a capture is still held (it counts as capturing).
  bool wait_for_release(const engine::Input& in);
  engine::Ref<SettingControl> capture_;
  bool armed_ = false;
  engine::PadControl releasing_ = engine::PadControl::Unknown;
};

}  // namespace game
