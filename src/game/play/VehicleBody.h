// The car body of the car in play: decides how the level ends. Entering the trigger
// tagged "Finish" wins; entering one tagged "Fail", or the body touching anything not
// tagged "hurdle", loses. Around that it freezes the car, stops its engine and
// sounds, shows the large level text, blinks the obstacle that was hit, takes the
// camera for a closing shot and, two seconds later, hands over to the level manager
// (with an interstitial in between where one has loaded). It also beeps the parking
// sensor inside other volumes and lights the brake and reverse glows.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/audio/AudioClip.h"
#include "engine/graphics/Material.h"
#include "game/play/LossCause.h"
#include "game/play/ParkStars.h"

namespace engine {
class AudioSource;
class CarController;
class SceneObject;
}  // namespace engine

namespace game {

class GameManager;

class VehicleBody : public engine::Component {
 public:
  // Seconds from the end of a level to the hand-over, and of each blink of a hit obstacle.
  static constexpr float kHandOverSeconds = 2.0f;
  static constexpr float kBlinkSeconds = 0.25f;
  // The lot is the level's "Ground": a car whose body is this far below its surface, or
  // whose middle is past its edge, has left it and loses as a touch does.
  static constexpr float kBelowLotMetres = 1.0f;

  // The parking-sensor beep; sounding while enabled.
  engine::Ref<engine::AudioSource> sensorAduio;
  // The point the camera looks at after a loss (world metres).
  engine::Vec3 vec{0.0f};
  // The body's material; its "_EMISSION" keyword shows the brake lights on the body.
  std::shared_ptr<engine::Material> BodyMaterial;
  // The tail lamps' glow while not braking, a share of the brake light's (night lots light them).
  float tail_lamp_glow = 0.0f;
  engine::Ref<engine::SceneObject> brakeFlare;
  engine::Ref<engine::SceneObject> reverseFlare;
  // The obstacle the car hit, its warning material and its own material at the hit.
  engine::Ref<engine::SceneObject> Current_blinkObject;
  std::shared_ptr<engine::Material> ChangeableMaterial;
  std::shared_ptr<engine::Material> Non_blinkingMat;
  // Half the body's width and length, metres (set by the car builder): names the part that touched.
  engine::Vec2 half_footprint{0.92f, 2.3f};

  // How the level was decided: what was touched for a loss, how the car stands in the bay
  // and the stars for a win (0 until then).
  LossCause loss_cause;
  ParkMeasure park;
  int stars = 0;

  // Takes the warning material, silences the sensor, starts the car's engine.
  void on_start() override;
  // The closing camera shot after a loss or a win, the brake and reverse glows, and the
  // loss of a car that has left the lot.
  void on_update() override;
  // True when the car body is off the level's lot (below its surface or past its edge);
  // false when the level has no "Ground".
  bool off_the_lot() const;
  void on_trigger_enter(const engine::Contact& contact) override;
  // Leaving any volume silences the sensor.
  void on_trigger_exit(const engine::Contact& contact) override;
  void on_collision_enter(const engine::Contact& contact) override;
  // Ends the pending hand-over, the blinking and the routines (the panels hide the car).
  void on_disable() override;

  // The hit obstacle shows its own material, then (0.25 s later) the warning one, and so on.
  void _alert_on();
  void _alert_off();
  // The hand-over after a loss: an interstitial where one has loaded, else the lost panel.
  void _failed();
  // The hand-over after a win: the rating prompt every fifth level while unrated, else an interstitial or the won panel.
  void _completed();

  const engine::MethodTable* methods() const override;

 private:
  void win(const engine::SceneObject& finish);
  void zone_loss(engine::SceneObject& zone);
  // The part of this car nearest `world` (a point on or near its body).
  std::string part_at(engine::Vec3 world) const;
  // Hands the loss to the run summary and to the replay.
  void report_loss();
  void collision_loss(const engine::Contact& contact);
  void off_lot_loss();
  // The rest of a loss by driving (into a zone, off the lot): the report, the text, the hand-over.
  void drove_out(GameManager* manager);
  // Stops the package's camera rig on the pivot's parent from following the car.
  void release_camera();
  void freeze();
  void play_on_manager(const std::shared_ptr<engine::AudioClip>& clip);
  void set_sensor(bool on);
  void hide_hud();
  void win_camera(float dt);
  void loss_camera(float dt);

  engine::Ref<engine::CarController> car_controller_;
  engine::Ref<engine::SceneObject> lot_;
};

}  // namespace game
