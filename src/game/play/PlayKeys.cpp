/*
 * Polls the keys and the controller once a frame and passes what they ask for to the GameManager
 * on the same object. The control mode's name is handled first, so it appears and times out even
 * while the settings panel is capturing a key; the rest of the update is skipped then. Pausing,
 * restarting and the siren go through the manager, while the view switch changes the camera rig
 * directly.
 */
#include "game/play/PlayKeys.h"

#include "engine/Engine.h"
#include "engine/FieldTable.h"
#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/menu/MainMenu.h"
#include "game/play/GameManager.h"
#include "game/settings/SettingsApply.h"
#include "game/settings/SettingsPanel.h"
#include "vehicle/CameraRig.h"
#include "vehicle/ControlMode.h"

namespace game {

void PlayKeys::on_start() {
  // Taken over here so that the first update sees no change and shows no name.
  mode_ = engine::ControlMode::current();
  pad_connected_ = engine().input().gamepad().connected;
  if (engine::Text* t = mode_name.get()) t->object().set_active(false);
}

void PlayKeys::show_mode(int mode) {
  engine::Text* t = mode_name.get();
  if (!t) return;
  t->text = control_mode_name(mode);
  t->object().set_active(true);
  mode_shown_until_ = engine().time().unscaled_time() + kModeNameSeconds;
}

void PlayKeys::on_update() {
  const int mode = engine::ControlMode::current();
  if (mode != mode_) {
    mode_ = mode;
    show_mode(mode);
  }
  if (mode_shown_until_ >= 0.0f && engine().time().unscaled_time() >= mode_shown_until_) {
    // A negative time means that nothing is due, so the line is hidden once and not again in each
    // frame.
    mode_shown_until_ = -1.0f;
    if (engine::Text* t = mode_name.get()) t->object().set_active(false);
  }

  GameManager* gm = object().get_component<GameManager>();
  if (!gm || SettingsPanel::capturing()) return;
  engine::Input& in = engine().input();
  const bool pad = in.gamepad().connected;
  // Only the step from connected to unplugged pauses; playing without a controller from the start
  // does not.
  if (pad_connected_ && !pad && !gm->paused()) gm->_buttons("Pause");
  pad_connected_ = pad;

  using engine::ControlMode;
  if (in.key_down(engine::Key::M)) {
    MainMenu::isMusic = !MainMenu::isMusic;
    engine().set_audio_paused(!MainMenu::isMusic);
  }
  if (in.key_down(engine::Key::R)) gm->_buttons("restart");
  if (ControlMode::pressed(in, engine::DriveAction::Pause)) gm->back_pressed();
  if (!gm->paused() && ControlMode::pressed(in, engine::DriveAction::Siren)) gm->Siren();
  if (!gm->paused() && ControlMode::pressed(in, engine::DriveAction::Camera)) switch_view(*gm);
}

void PlayKeys::switch_view(GameManager& gm) {
  engine::SceneObject* pivot = gm._camera.get();
  auto* rig = pivot && pivot->parent() ? pivot->parent()->get_component<engine::CameraRig>() : nullptr;
  if (!rig) return;
  // The factors scale the rig's own values and their inverses undo them: height 5 and distance 10
  // become 10 and 8, then 5 and 10 again.
  high_view_ = !high_view_;
  // The high view looks down on more of the lot: twice as high, a little closer.
  rig->height *= high_view_ ? kHighViewHeight : 1.0f / kHighViewHeight;
  rig->distance *= high_view_ ? kHighViewDistance : 1.0f / kHighViewDistance;
}

void PlayKeys::on_app_focus(bool focused) {
  // Another window took the keys: the car must not drive on unattended.
  GameManager* gm = object().get_component<GameManager>();
  if (!focused && gm && !gm->paused()) gm->_buttons("Pause");
}

const engine::FieldTable* PlayKeys::fields() const {
  static const engine::FieldTable table("PlayKeys",
                                        {engine::FieldTable::field<PlayKeys>("mode_name", &PlayKeys::mode_name, "Text")});
  return &table;
}

}  // namespace game
