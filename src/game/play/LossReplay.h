// The replay of a loss. While a level runs it keeps the last seconds of the car's poses
// (body, shell, wheels) and of any level piece that moves, in a ring buffer; the car body
// hands it the moment of the loss. WATCH on the lost panel plays that recording back on
// the car itself, its physics switched off, no second simulation: from a camera placed
// beside the touch, slowing down towards the moment of contact and holding there, the
// touched piece in the warning material and a marker on the car's touching part. SKIP
// (or Escape) returns to the lost panel, REPLAY starts again. Headless runs record and
// play the same way; they only draw nothing.
#pragma once

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/play/LossCause.h"
#include "game/play/PoseRecording.h"

namespace engine {
class Material;
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

class LossReplay : public engine::Component {
 public:
  // Seconds kept, and how slow the last moments before the contact play.
  static constexpr float kSecondsKept = 5.0f;
  static constexpr float kSlowestSpeed = 0.25f;
  static constexpr float kSlowingSeconds = 1.2f;

  // Shown while the replay plays: its SKIP and REPLAY buttons.
  engine::Ref<engine::SceneObject> ReplayPanel;

  // Finds the parts to track (the car in play and the moving pieces).
  void on_start() override;
  // Records a sample while the level runs; plays the replay while it is watched.
  void on_update() override;
  void on_late_update() override;

  // The car body's report of a loss: the last sample is the pose at this moment.
  void capture_loss(const LossCause& cause);

  // The lost panel's WATCH: plays the recording from its start.
  void Watch();
  // Plays it again from its start.
  void Replay();
  // Ends the replay and shows the lost panel again.
  void SkipReplay();

  const PoseRecording& recording() const { return recording_; }
  bool captured() const { return captured_; }
  bool playing() const { return playing_; }
  // The recording's time shown now, game seconds.
  float playback_time() const { return play_time_; }
  // The poses the tracked parts hold now, in the recording's order (the car's root first).
  std::vector<Pose> current_poses() const;

  const engine::MethodTable* methods() const override;
  const engine::FieldTable* fields() const override;

 private:
  void track_parts();
  void apply(float time);
  void place_camera(float dt, bool at_once);
  float speed_at(float time) const;
  void highlight(bool on);
  void set_car_physics(bool on);

  PoseRecording recording_;
  std::vector<engine::Ref<engine::SceneObject>> parts_;
  std::vector<Pose> scratch_;
  LossCause cause_;
  bool tracked_ = false;
  bool captured_ = false;
  bool playing_ = false;
  float play_time_ = 0.0f;
  // The camera pivot's smoothed place and aim.
  engine::Vec3 camera_at_{0.0f}, camera_aim_{0.0f};
  // The touched piece's renderers and the materials they had; the marker on the car.
  std::vector<std::pair<engine::Ref<engine::Component>, std::shared_ptr<engine::Material>>> lit_;
  engine::Ref<engine::SceneObject> marker_;
};

}  // namespace game
