/*
 * Decides the level from the car's contacts and its place on the lot, then stages the ending. A
 * trigger tagged Finish wins; a trigger tagged Fail, a solid hit or leaving the ground's box
 * loses. The outcome sets a flag in SaveData, which bars a second outcome and selects the camera
 * move that on_update makes from then on. After kHandOverSeconds, _completed or _failed passes
 * control to the level manager, with an advert in between when one is shown.
 */
#include "game/play/VehicleBody.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/store/KeyValueStore.h"
#include "engine/text/Messages.h"
#include "game/ads/_ads_manager.h"
#include "game/play/GameManager.h"
#include "game/play/LossReplay.h"
#include "game/state/LevelRun.h"
#include "game/state/SaveData.h"
#include "physics/Collider.h"
#include "physics/RigidBody.h"
#include "vehicle/CameraRig.h"
#include "vehicle/CarController.h"
#include "game/settings/PlayerSettings.h"

namespace game {
namespace {

// Where the camera pivot heads after a loss (from the point of failure) and after a win (from the car).
const engine::Vec3 kLossCameraOffset{2.0f, 7.5f, 2.0f};
const engine::Vec3 kWinCameraOffset{0.0f, 5.0f, -5.0f};
// The win camera turns by this much every frame, so its speed follows the frame rate.
constexpr float kWinTurnDegreesPerFrame = 0.75f;

// The object's own renderer comes before a child's. Saving the material and both blink steps use
// this same search, so that they act on the same mesh.
engine::MeshRenderer* renderer_of(engine::SceneObject* o) {
  if (!o) return nullptr;
  if (auto* r = o->get_component<engine::MeshRenderer>()) return r;
  return o->get_component_in_children<engine::MeshRenderer>(true);
}

engine::CameraRig* rig_of(const GameManager& manager) {
  engine::SceneObject* pivot = manager._camera.get();
  return pivot && pivot->parent() ? pivot->parent()->get_component<engine::CameraRig>() : nullptr;
}

// The caller chooses the step: a win and a collision pause the car's sounds, driving into a zone
// or off the lot stops them.
void for_each_vehicle_source(const GameManager& manager, void (engine::AudioSource::*step)()) {
  std::vector<engine::AudioSource*> sources;
  if (engine::SceneObject* car = manager._vehicles.get()) car->get_components_in_children(sources);
  for (auto* s : sources) (s->*step)();
}

// Once the level is won or lost it stays decided: no second outcome starts.
bool decided() { return SaveData::is_game_completed || SaveData::is_game_failed; }

}  // namespace

void VehicleBody::on_start() {
  if (GameManager* manager = GameManager::_instance.get()) ChangeableMaterial = manager->alert_material;
  set_sensor(false);
  // The lot is found by name; without it off_the_lot always answers false.
  if (engine::SceneObject* ground = engine().find("Ground")) lot_ = ground->ref();
  if (auto* controller = object().get_component<engine::CarController>()) {
    car_controller_ = controller->ref<engine::CarController>();
    controller->start_engine();
  }
}

void VehicleBody::on_update() {
  // Tested before the cameras, so a loss found here already moves the loss camera in this frame.
  if (!decided() && GameManager::_instance && off_the_lot()) off_lot_loss();
  const float dt = engine().time().delta();
  if (SaveData::is_game_failed)
    loss_camera(dt);
  else if (SaveData::is_game_completed)
    win_camera(dt);

  engine::CarController* controller = car_controller_.get();
  const bool reversing = controller && controller->direction() == -1;
  const bool braking = controller && controller->brake_input() > 0.0f;
  if (engine::SceneObject* flare = reverseFlare.get()) flare->set_active(reversing);
  if (engine::SceneObject* flare = brakeFlare.get()) flare->set_active(braking);
  if (BodyMaterial) {
    if (braking || tail_lamp_glow > 0.0f)
      BodyMaterial->enable_keyword("_EMISSION");
    else
      BodyMaterial->disable_keyword("_EMISSION");
    // With a resting glow of 0.3 the lamps go from 0.3 to 1.0 in each channel while braking, and
    // back on release.
    BodyMaterial->emission_color = engine::Vec3(braking ? 1.0f : tail_lamp_glow);
  }
}

void VehicleBody::loss_camera(float dt) {
  GameManager* manager = GameManager::_instance.get();
  engine::SceneObject* pivot = manager ? manager->_camera.get() : nullptr;
  if (!pivot) return;
  engine::Transform& t = pivot->transform();
  const engine::Vec3 p = t.position();
  const engine::Vec3 goal = vec + kLossCameraOffset;
  // Covers a share of the remaining way each frame, about 3% at 60 frames a second, so the move
  // eases out. The clamp stops a frame longer than half a second from overshooting the goal.
  t.set_position(p + (goal - p) * std::clamp(2.0f * dt, 0.0f, 1.0f));
  t.look_at(vec);
}

void VehicleBody::win_camera(float dt) {
  GameManager* manager = GameManager::_instance.get();
  engine::SceneObject* pivot = manager ? manager->_camera.get() : nullptr;
  if (!pivot) return;
  engine::CameraRig* rig = rig_of(*manager);
  engine::CarController* followed = rig ? rig->car.get() : nullptr;
  const engine::Vec3 c = followed ? followed->transform().position() : transform().position();
  // Only the pivot's first child circles the car, while the pivot itself glides to its goal below.
  // At 0.75 degrees a frame a full turn takes 480 frames.
  if (pivot->child_count() > 0) pivot->child(0).transform().rotate_around(c, engine::kWorldUp, kWinTurnDegreesPerFrame);
  engine::Transform& t = pivot->transform();
  const engine::Vec3 p = t.position();
  const engine::Vec3 goal = c + kWinCameraOffset;
  // Half the rate of the loss camera, so the win view drifts in more slowly.
  t.set_position(p + (goal - p) * std::clamp(dt, 0.0f, 1.0f));
  t.look_at(c);
}

// ---------------------------------------------------------------- contacts

void VehicleBody::on_trigger_enter(const engine::Contact& contact) {
  engine::SceneObject* other = contact.other_object.get();
  if (!other) return;
  if (other->compare_tag("Finish") && !decided()) {
    win(*other);
  } else if (other->compare_tag("Fail") && !decided()) {
    zone_loss(*other);
  } else if (!other->compare_tag("Player")) {
    set_sensor(true);
  }
}

void VehicleBody::on_trigger_exit(const engine::Contact&) { set_sensor(false); }

void VehicleBody::on_collision_enter(const engine::Contact& contact) {
  engine::SceneObject* other = contact.other_object.get();
  // Objects tagged hurdle may be bumped without losing, and contacts after the decision change
  // nothing.
  if (!other || other->compare_tag("hurdle") || decided()) return;
  collision_loss(contact);
}

void VehicleBody::win(const engine::SceneObject& finish) {
  GameManager* manager = GameManager::_instance.get();
  // Set before anything else, so that a contact arriving later finds the level decided.
  SaveData::is_game_completed = true;
  const float seconds = manager ? manager->level_seconds() : engine().time().time();
  park = measure_park(transform(), finish.transform(), seconds);
  // Without a manager there is no reference time, and park_stars then gives the time its full 2
  // points.
  stars = manager ? manager->stars_for(park) : park_stars(park, 0.0f);
  if (auto* run = engine().system<LevelRun>()) run->stars = stars;
  // The unlock, the coins and the stars are stored now, before any panel or advert.
  if (manager) manager->store_win();
  if (manager) manager->ShowLevelText(std::string(engine::tr_noop("LEVEL COMPLETE")));
  invoke(&VehicleBody::_completed, kHandOverSeconds);
  release_camera();
  freeze();
  if (manager) play_on_manager(manager->CompleteClip);
  // This flips the engine that on_start started. It runs once per level because decided() lets a
  // single outcome through; a second call would flip it back.
  if (auto* controller = car_controller_.get()) controller->toggle_engine();
  if (manager) for_each_vehicle_source(*manager, &engine::AudioSource::pause);
  hide_hud();
}

// The cause must be complete before drove_out, which reports it first thing. The part is worked
// out from the point, so the point is set before it.
void VehicleBody::zone_loss(engine::SceneObject& zone) {
  SaveData::is_game_failed = true;
  loss_cause.kind = touched_kind(&zone);
  loss_cause.piece = zone.name();
  loss_cause.touched = zone.ref();
  loss_cause.point = nearest_point_of(zone, transform().position());
  loss_cause.part = part_at(loss_cause.point);
  loss_cause.drove_in = true;
  drove_out(GameManager::_instance.get());
}

// The ending shared by a fail zone and the lot's edge. It leaves the car's body as it is;
// off_lot_loss freezes it afterwards, a zone loss does not.
void VehicleBody::drove_out(GameManager* manager) {
  report_loss();
  if (manager) manager->ShowLevelText(std::string(engine::tr_noop("LEVEL FAILED")));
  invoke(&VehicleBody::_failed, kHandOverSeconds);
  release_camera();
  if (manager) manager->isFailed = true;
  // The loss camera circles in on this spot from now on; it stays put even if the car rolls
  // further.
  vec = transform().position();
  if (manager) play_on_manager(manager->failClip);
  if (auto* controller = car_controller_.get()) controller->toggle_engine();
  if (manager) for_each_vehicle_source(*manager, &engine::AudioSource::stop);
  hide_hud();
}

void VehicleBody::collision_loss(const engine::Contact& contact) {
  GameManager* manager = GameManager::_instance.get();
  SaveData::is_game_failed = true;
  if (manager) manager->ShowLevelText(std::string(engine::tr_noop("LEVEL FAILED")));
  // Prefers the object that holds the other body over the one that was touched, and falls back on
  // the latter when there is no such body. The name, the replay's piece and the blinking all use
  // this choice.
  engine::SceneObject* obstacle = contact.other_body_object.get();
  if (!obstacle) obstacle = contact.other_object.get();
  loss_cause.kind = touched_kind(contact.other_object.get());
  loss_cause.piece = obstacle ? obstacle->name() : std::string();
  loss_cause.touched = obstacle ? obstacle->ref() : engine::Ref<engine::SceneObject>();
  // The middle of the contact points: a wall met square on touches along the whole bumper.
  loss_cause.point = transform().position();
  // With no contact points the car's own position, set above, stands in and the sum is never
  // divided by zero.
  if (!contact.points.empty()) {
    engine::Vec3 sum(0.0f);
    for (const auto& p : contact.points) sum += p.point;
    loss_cause.point = sum / static_cast<float>(contact.points.size());
  }
  loss_cause.part = part_at(loss_cause.point);
  loss_cause.drove_in = false;
  report_loss();
  Current_blinkObject = obstacle ? obstacle->ref() : engine::Ref<engine::SceneObject>();
  engine::MeshRenderer* renderer = renderer_of(obstacle);
  // Read before the blinking starts. Once _alert_off has run, the renderer holds the alert
  // material, and saving that would lose the piece's own look.
  Non_blinkingMat = renderer ? renderer->shared_material() : nullptr;
  invoke(&VehicleBody::_failed, kHandOverSeconds);
  // Called directly, it starts the blinking with the piece's own material; the alert material
  // first shows kBlinkSeconds later.
  _alert_on();
  release_camera();
  freeze();
  // The camera aims at the first contact point, not at the middle that the loss cause keeps.
  vec = contact.points.empty() ? transform().position() : contact.points.front().point;
  if (manager) play_on_manager(manager->failClip);
  if (auto* controller = car_controller_.get()) controller->toggle_engine();
  if (manager) for_each_vehicle_source(*manager, &engine::AudioSource::pause);
  engine().device().vibrate();
  hide_hud();
}

bool VehicleBody::off_the_lot() const {
  const engine::SceneObject* ground = lot_.get();
  const auto* surface = ground ? ground->get_component<engine::BoxCollider>() : nullptr;
  // No ground or no box on it means there is no edge to cross.
  if (!surface) return false;
  const engine::RigidBody* body = object().get_component_in_parent<engine::RigidBody>();
  // The rigid body's place is used when there is one on this object or above it.
  const engine::Vec3 at = body ? body->object().transform().position() : transform().position();
  // Measured in the ground's own frame from the box's centre, so a turned or shifted lot needs no
  // special case.
  const engine::Vec3 d = ground->transform().inverse_transform_point(at) - surface->center;
  const engine::Vec3 half = surface->size * 0.5f;
  // A box of 40 by 60 has half sizes 20 and 30: x = 20.5 or z = -30.5 is off the lot. In height
  // only sinking more than kBelowLotMetres under the top face counts; being above it does not.
  return std::abs(d.x) > half.x || std::abs(d.z) > half.z || d.y < half.y - kBelowLotMetres;
}

void VehicleBody::off_lot_loss() {
  engine::log("GamePlay: the car left the lot; the level is lost");
  SaveData::is_game_failed = true;
  // Starts from an empty cause, since no piece was touched and the fields not set below must not
  // carry an earlier value.
  loss_cause = LossCause{};
  loss_cause.kind = "lot's edge";
  loss_cause.point = transform().position();
  loss_cause.part = part_at(loss_cause.point);
  loss_cause.drove_in = true;
  drove_out(GameManager::_instance.get());
  // Held where it left, not tumbling through the void under the loss camera.
  freeze();
}

void VehicleBody::on_disable() {
  // Drops a pending hand-over and the blinking, which would otherwise keep rescheduling itself.
  cancel_invoke();
  stop_all_routines();
}

// ---------------------------------------------------------------- timed steps

void VehicleBody::_alert_on() {
  if (engine::MeshRenderer* r = renderer_of(Current_blinkObject.get())) r->set_material(Non_blinkingMat);
  // The two blink steps schedule each other, so a full cycle lasts twice kBlinkSeconds and goes on
  // until on_disable cancels it. If the piece is gone, the steps paint nothing but keep
  // alternating.
  invoke(&VehicleBody::_alert_off, kBlinkSeconds);
}

void VehicleBody::_alert_off() {
  if (engine::MeshRenderer* r = renderer_of(Current_blinkObject.get())) r->set_material(ChangeableMaterial);
  invoke(&VehicleBody::_alert_on, kBlinkSeconds);
}

// Runs once the hand-over delay is over. Returning when the advert takes over keeps MissionFail
// from being called here as well.
void VehicleBody::_failed() {
  if (_ads_manager::show_or_request(&SaveData::is_fail_ad)) return;  // the service calls MissionFail when it closes
  if (GameManager* manager = GameManager::_instance.get()) manager->MissionFail(0.25f);
}

void VehicleBody::_completed() {
  GameManager* manager = GameManager::_instance.get();
  const engine::KeyValueStore* store = engine().store();
  const bool rated = PlayerSettings::get_int(store, setting::rate) != 0;
  // Levels 0, 5, 10 and so on ask for a rating until one is stored, and skip the advert; level 11
  // goes on to the advert below.
  if (SaveData::_current_level_selected % 5 == 0 && !rated) {
    if (manager) {
      manager->rateUs();
      manager->MissionComplete(0.0f);
    }
    return;
  }
  if (_ads_manager::show_or_request(&SaveData::is_complete_ad, true)) return;  // MissionComplete follows the advert
  if (manager) manager->MissionComplete(0.25f);
}

// ---------------------------------------------------------------- helpers

void VehicleBody::report_loss() {
  if (auto* run = engine().system<LevelRun>()) run->touched = loss_cause.kind;
  if (GameManager* manager = GameManager::_instance.get())
    if (auto* replay = manager->object().get_component<LossReplay>()) replay->capture_loss(loss_cause);
}

std::string VehicleBody::part_at(engine::Vec3 world) const {
  // The point is brought into the car's frame, where it can be compared with half_footprint
  // whichever way the car faces.
  return car_part_at(transform().inverse_transform_point(world), half_footprint);
}

// Turns the follow rig off so that it does not compete with the loss and win cameras for the
// pivot.
void VehicleBody::release_camera() {
  if (GameManager* manager = GameManager::_instance.get())
    if (engine::CameraRig* rig = rig_of(*manager)) rig->rig_enabled = false;
}

void VehicleBody::freeze() {
  // A kinematic body is no longer moved by forces or contacts, so the car stays where the level
  // ended. The body may sit on a parent of this object.
  if (auto* body = object().get_component_in_parent<engine::RigidBody>()) body->set_kinematic(true);
}

void VehicleBody::play_on_manager(const std::shared_ptr<engine::AudioClip>& clip) {
  if (GameManager* manager = GameManager::_instance.get())
    if (auto* source = manager->object().get_component<engine::AudioSource>()) source->play_one_shot(clip);
}

void VehicleBody::set_sensor(bool on) {
  if (engine::AudioSource* sensor = sensorAduio.get()) sensor->set_enabled(on);
}

void VehicleBody::hide_hud() {
  if (GameManager* manager = GameManager::_instance.get())
    if (engine::SceneObject* hud = manager->_HUD.get()) hud->set_active(false);
}

const engine::MethodTable* VehicleBody::methods() const {
  using engine::MethodTable;
  // Built on the first call and shared by all instances; it lists the steps that run through
  // invoke.
  static const MethodTable table("VehicleBody", {
                                                    MethodTable::method("_alert_on", &VehicleBody::_alert_on),
                                                    MethodTable::method("_alert_off", &VehicleBody::_alert_off),
                                                    MethodTable::method("_failed", &VehicleBody::_failed),
                                                    MethodTable::method("_completed", &VehicleBody::_completed),
                                                });
  return &table;
}

}  // namespace game
