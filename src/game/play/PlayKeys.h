// The level's keys and desktop habits, beside the level manager on its object: the bound
// pause, siren and camera keys (the camera key switches between the chase view and a high view), R restarts, M switches the sound, a window that loses the
// focus (or a controller unplugged) during play opens the pause panel, and the control
// mode's name shows for two seconds after it changes.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

namespace game {

class GameManager;

class PlayKeys : public engine::Component {
 public:
  // Seconds (real time) the control mode's name stays up.
  static constexpr float kModeNameSeconds = 2.0f;

  // The line that names the control mode ("WHEEL") after a change; hidden otherwise.
  engine::Ref<engine::Text> mode_name;

  void on_start() override;
  void on_update() override;
  void on_app_focus(bool focused) override;

  const engine::FieldTable* fields() const override;

 private:
  void show_mode(int mode);
  void switch_view(GameManager& gm);
  static constexpr float kHighViewHeight = 2.0f;
  static constexpr float kHighViewDistance = 0.8f;
  bool high_view_ = false;
  int mode_ = -1;
  float mode_shown_until_ = -1.0f;
  bool pad_connected_ = false;
};

}  // namespace game
