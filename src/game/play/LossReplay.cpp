/*
 * Keeps a rolling record of how the car, its wheels and the loose pieces move, and plays it back
 * when the player asks to see how a level was lost. During play each frame's poses go into the
 * recording; the loss adds one last pose and closes it. Watch then swaps the lost panel for the
 * replay panel and switches the car's own physics off, so that the recorded poses alone move it.
 * From there the frame update advances the play time, and the late update sets the poses again and
 * moves the camera. SkipReplay undoes these steps and brings the lost panel back.
 */
#include "game/play/LossReplay.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/FieldTable.h"
#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "game/play/GameManager.h"
#include "game/play/VehicleBody.h"
#include "game/state/SaveData.h"
#include "physics/RigidBody.h"
#include "vehicle/CarController.h"
#include "vehicle/WheelCollider.h"

namespace game {
namespace {

using engine::Vec3;

// Where the camera stands from the point it looks at: out beyond the touched face of the
// car and to one side, so the touch faces it, and high enough to look over walls and
// parked cars.
constexpr float kCameraOut = 6.5f;
constexpr float kCameraSide = 3.0f;
constexpr float kCameraUp = 4.5f;
// How fast the camera's place and aim follow (per second), so its path stays smooth.
constexpr float kCameraFollow = 3.0f;
constexpr float kMarkerSize = 0.45f;
const engine::Vec4 kMarkerColor{1.0f, 0xC8 / 255.0f, 0x3D / 255.0f, 1.0f};

// Poses are kept in the parent's frame (the car's root has none): put back exactly.
Pose pose_of(const engine::SceneObject& o) { return {o.transform().local_position(), o.transform().local_rotation()}; }

GameManager* manager() { return GameManager::_instance.get(); }

engine::SceneObject* car_in_play() {
  GameManager* m = manager();
  return m ? m->_vehicles.get() : nullptr;
}

void show(const engine::Ref<engine::SceneObject>& o, bool shown) {
  if (engine::SceneObject* p = o.get()) p->set_active(shown);
}

// True for the root itself as well, so a body sitting on the car's own object counts as part of
// the car.
bool is_under(const engine::SceneObject* o, const engine::SceneObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

}  // namespace

void LossReplay::on_start() { track_parts(); }

// Runs its work once, but not before there is a car: until then each recording frame tries again.
// The order of parts_ is fixed here, since a pose belongs to its part by index and place_camera
// reads index 0 as the car's root.
void LossReplay::track_parts() {
  engine::SceneObject* car = car_in_play();
  if (tracked_ || !car) return;
  tracked_ = true;
  parts_.push_back(car->ref());
  if (engine::SceneObject* shell = car->find_descendant("Body")) parts_.push_back(shell->ref());
  if (auto* controller = car->get_component<engine::CarController>())
    for (const auto& wheel : controller->wheel_transforms)
      if (wheel) parts_.push_back(wheel);
  // The level's pieces that physics moves.
  if (const engine::Scene* scene = engine().active_scene())
    for (const auto& root : scene->roots()) {
      std::vector<engine::RigidBody*> bodies;
      root->get_components_in_children(bodies, true);
      // Kinematic bodies are left out, and so are bodies on or below the car, whose root, shell
      // and wheels are listed above.
      for (auto* b : bodies)
        if (!b->is_kinematic() && !is_under(&b->object(), car)) parts_.push_back(b->object().ref());
    }
  // Comes last because the recording is sized by the final number of parts.
  recording_ = PoseRecording(parts_.size(), kSecondsKept);
}

std::vector<Pose> LossReplay::current_poses() const {
  std::vector<Pose> poses;
  // A part that has been destroyed still gets a default pose; leaving it out would shift the later
  // poses onto the wrong parts.
  for (const auto& part : parts_) poses.push_back(part ? pose_of(*part.get()) : Pose{});
  return poses;
}

void LossReplay::on_update() {
  if (playing_) {
    if (engine().input().key_down(engine::Key::Escape)) {
      // Consumed so that the press which ends the replay is not read again as the back key.
      engine().input().consume_key_down(engine::Key::Escape);
      SkipReplay();
      return;
    }
    const float end = recording_.last_time();
    // Clamped to the end, so the replay rests on the moment of the loss until it is restarted or
    // skipped.
    play_time_ = std::min(end, play_time_ + engine().time().delta() * speed_at(play_time_));
    apply(play_time_);
    if (engine::SceneObject* m = marker_.get()) {
      // Swings between 0.75 and 1.25, which makes the marker about 0.34 to 0.56 across. Unscaled
      // time keeps it pulsing at any time scale.
      const float pulse = 1.0f + 0.25f * std::sin(static_cast<float>(engine().time().unscaled_time()) * 8.0f);
      m->transform().set_local_scale(Vec3(kMarkerSize * pulse));
    }
    return;
  }
  if (captured_ || SaveData::is_game_completed || SaveData::is_game_failed) return;
  track_parts();
  scratch_ = current_poses();
  recording_.record(engine().time().time(), scratch_);
}

void LossReplay::on_late_update() {
  if (!playing_) return;
  // Again after the frame's physics, which may still move the wheels it knows.
  apply(play_time_);
  place_camera(engine().time().delta(), false);
}

// The first loss wins; later calls change nothing. The pose is taken here because on_update stops
// recording once the level is decided, and the touch itself would otherwise be missing.
void LossReplay::capture_loss(const LossCause& cause) {
  if (captured_) return;
  track_parts();
  cause_ = cause;
  scratch_ = current_poses();
  recording_.record(engine().time().time(), scratch_, true);
  captured_ = true;
}

// Full speed until kSlowingSeconds before the end, then a smooth ease down to kSlowestSpeed. With
// half of that time left, k is 0.5 and the curve gives 0.25 * 2 = 0.5, midway between the two
// speeds.
float LossReplay::speed_at(float time) const {
  const float left = recording_.last_time() - time;
  if (left >= kSlowingSeconds) return 1.0f;
  const float k = std::clamp(left / kSlowingSeconds, 0.0f, 1.0f);
  return kSlowestSpeed + (1.0f - kSlowestSpeed) * k * k * (3.0f - 2.0f * k);
}

void LossReplay::apply(float time) {
  recording_.sample(time, scratch_);
  for (size_t i = 0; i < parts_.size() && i < scratch_.size(); ++i)
    if (engine::SceneObject* part = parts_[i].get()) {
      part->transform().set_local_position(scratch_[i].position);
      part->transform().set_local_rotation(scratch_[i].rotation);
    }
}

void LossReplay::Watch() {
  GameManager* m = manager();
  engine::SceneObject* car = car_in_play();
  if (!m || !car || !captured_ || recording_.empty() || !SaveData::is_game_failed) return;
  if (!playing_) {
    show(m->_level_fail_panel, false);
    show(ReplayPanel, true);
    // Before the car is shown again, so that its body, controller and wheels do not wake up and
    // pull against the recorded poses.
    set_car_physics(false);
    car->set_active(true);
    apply(recording_.last_time());  // the marker sits where the car touched
    highlight(true);
    playing_ = true;
  }
  // Also reached while a replay is running, where Watch simply starts it over.
  Replay();
}

void LossReplay::Replay() {
  if (!playing_) return;
  play_time_ = recording_.first_time();
  apply(play_time_);
  place_camera(0.0f, true);
}

void LossReplay::SkipReplay() {
  if (!playing_) return;
  playing_ = false;
  highlight(false);
  // Back to where the loss left the car, hidden again under the panel.
  apply(recording_.last_time());
  // Hidden before its physics is switched back on, so the car does not start driving again behind
  // the panel.
  if (engine::SceneObject* car = car_in_play()) car->set_active(false);
  set_car_physics(true);
  show(ReplayPanel, false);
  if (GameManager* m = manager()) show(m->_level_fail_panel, true);
}

void LossReplay::set_car_physics(bool on) {
  engine::SceneObject* car = car_in_play();
  if (!car) return;
  std::vector<engine::Component*> parts;
  car->get_components_in_children(parts, true);
  for (engine::Component* c : parts)
    if (dynamic_cast<engine::RigidBody*>(c) || dynamic_cast<engine::CarController*>(c) ||
        dynamic_cast<engine::WheelCollider*>(c) || dynamic_cast<VehicleBody*>(c) ||
        dynamic_cast<engine::AudioSource*>(c))
      c->set_enabled(on);
}

void LossReplay::highlight(bool on) {
  if (!on) {
    // A renderer destroyed since it was lit fails the cast and is skipped.
    for (auto& [renderer, material] : lit_)
      if (auto* r = dynamic_cast<engine::MeshRenderer*>(renderer.get())) r->set_material(material);
    lit_.clear();
    if (engine::SceneObject* m = marker_.get()) m->destroy();
    marker_ = {};
    return;
  }
  GameManager* m = manager();
  if (engine::SceneObject* piece = cause_.touched.get(); piece && m && m->alert_material) {
    std::vector<engine::MeshRenderer*> renderers;
    piece->get_components_in_children(renderers, true);
    for (auto* r : renderers) {
      // The old material is noted before the swap, as it is what the replay's end puts back.
      lit_.emplace_back(r->ref<engine::Component>(), r->shared_material());
      r->set_material(m->alert_material);
    }
  }
  engine::SceneObject* car = car_in_play();
  if (!car || cause_.kind == "lot's edge") return;
  auto& marker = engine().create_object("ReplayMarker", car);
  // The touch point is turned into the car's frame, which is right only while the car stands in
  // its final pose; Watch applies that pose first. As a child of the car, the marker then rides
  // along with it.
  marker.transform().set_local_position(car->transform().inverse_transform_point(cause_.point));
  marker.transform().set_local_scale(Vec3(kMarkerSize));
  auto& r = marker.add_component<engine::MeshRenderer>();
  r.mesh = std::make_shared<const engine::Mesh>(engine::MeshShape::Sphere, Vec3(1.0f));
  auto material = std::make_shared<engine::Material>();
  material->name = "ReplayMarker";
  material->color = kMarkerColor;
  material->shading = engine::Shading::Unlit;
  r.set_shared_material(std::move(material));
  marker_ = marker.ref();
}

void LossReplay::place_camera(float dt, bool at_once) {
  GameManager* m = manager();
  engine::SceneObject* pivot = m ? m->_camera.get() : nullptr;
  engine::SceneObject* car = car_in_play();
  if (!pivot || !car || recording_.empty()) return;
  const Vec3 car_at = car->transform().position();
  // The side of the touch: across the line from the car's centre at the loss to the touch.
  const Vec3 centre = recording_.poses_at(recording_.size() - 1)[0].position;  // the root's: world
  Vec3 towards = cause_.point - centre;
  towards.y = 0.0f;
  // A touch within 5 cm of the centre, seen from above, gives no usable direction, so the car's
  // heading is used, and world forward if that is vertical.
  if (glm::length(towards) < 0.05f) towards = car->transform().forward() * Vec3(1.0f, 0.0f, 1.0f);
  towards = glm::length(towards) > 1e-4f ? glm::normalize(towards) : engine::kWorldForward;
  // Of the two sides, the one away from where the recording starts: the car comes
  // towards the camera rather than out from under it.
  Vec3 side(towards.z, 0.0f, -towards.x);
  if (glm::dot(side, recording_.poses_at(0)[0].position - cause_.point) > 0.0f) side = -side;
  // The aim moves from the car to the touch as the moment comes.
  const float left = recording_.last_time() - play_time_;
  // Two slowing periods before the end k is 0 and the aim lies halfway between car and touch; one
  // period before, k is 0.5 and the aim is three quarters of the way; at the end it is the touch
  // itself.
  const float k = std::clamp(1.0f - left / (2.0f * kSlowingSeconds), 0.0f, 1.0f);
  const Vec3 aim = glm::mix(car_at, cause_.point, 0.5f + 0.5f * k);
  const Vec3 at = aim + towards * kCameraOut + side * kCameraSide + Vec3(0.0f, kCameraUp, 0.0f);
  // Exponential, so the pace hardly depends on the frame rate: a 1/60 s frame closes about 5% of
  // the gap, a 0.1 s frame about 26%. A restart jumps straight there.
  const float follow = at_once ? 1.0f : 1.0f - std::exp(-kCameraFollow * dt);
  camera_aim_ = at_once ? aim : glm::mix(camera_aim_, aim, follow);
  camera_at_ = at_once ? at : glm::mix(camera_at_, at, follow);
  pivot->transform().set_position(camera_at_);
  pivot->transform().look_at(camera_aim_);
}

const engine::MethodTable* LossReplay::methods() const {
  using engine::MethodTable;
  static const MethodTable table("LossReplay", {
                                                   MethodTable::method("Watch", &LossReplay::Watch),
                                                   MethodTable::method("Replay", &LossReplay::Replay),
                                                   MethodTable::method("SkipReplay", &LossReplay::SkipReplay),
                                               });
  return &table;
}

const engine::FieldTable* LossReplay::fields() const {
  using engine::FieldTable;
  using T = LossReplay;
  static const FieldTable table("LossReplay", {FieldTable::field<T>("ReplayPanel", &T::ReplayPanel)});
  return &table;
}

}  // namespace game
