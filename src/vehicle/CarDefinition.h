// A car described by data (content files fill it from JSON) and the builder that turns
// it into the scene objects the game drives: body shell, colliders matching the drawn
// body, wheels, lights and the variant holders the garage switches between.
#pragma once

#include <optional>
#include <string>

#include "engine/Math.h"
#include "vehicle/CarShape.h"

namespace engine {

class Engine;
class SceneObject;

struct CarDefinition {
  std::string name = "PoliceCar";
  // The lower body, a rounded box (metres); the colliders are these boxes exactly.
  float body_length = 4.6f;
  float body_width = 1.84f;
  float body_height = 0.7f;
  float corner_radius = 0.06f;  // of the drawn body, below half the smallest body size
  // The cabin on top of the lower body.
  float cabin_length = 2.3f;
  float cabin_width = 1.6f;
  float cabin_height = 0.56f;
  float cabin_offset = -0.2f;  // cabin centre along the car (+ forward), metres
  float ground_clearance = 0.22f;  // bottom of the body above the ground at rest, metres
  // Height of the body joint's connected anchor at which the body sits at ground_clearance;
  // raising or lowering the anchor raises or lowers the body (the garage's ride height).
  float body_anchor_height = -0.025f;
  // Wheels.
  float wheelbase = 2.7f;
  float track = 1.56f;  // between the left and right wheel centres
  float wheel_radius = 0.34f;
  float wheel_width = 0.24f;
  float suspension_travel = 0.18f;
  float suspension_stiffness = 40.0f;  // Bullet's per-mass stiffness
  float suspension_damping = 4.5f;
  float wheel_friction = 2.2f;
  float camber_degrees = 0.0f;  // negative: wheel tops inwards
  // Mass and handling.
  float mass = 1250.0f;                 // kg
  float center_of_mass_height = 0.35f;  // above the ground, metres; low keeps it on its wheels
  // Local height of "CenterOfMass" on its rest object "CenterOfMassRest" when the centre of
  // mass is at center_of_mass_height; moving it moves the centre of mass as far.
  float center_of_mass_offset = -0.15f;
  float max_forward_kmh = 30.0f;
  float max_reverse_kmh = 15.0f;
  float motor_force = 4200.0f;  // N
  float brake_force = 9000.0f;  // N
  float steer_degrees = 38.0f;  // inner front wheel at full lock
  float steer_speed = 3.0f;     // full lock per second, share of the lock
  // Looks (RGBA 0..1).
  Vec4 body_colour{0.95f, 0.95f, 0.97f, 1.0f};
  Vec4 livery_colour{0.06f, 0.12f, 0.42f, 1.0f};
  bool stripe = true;  // a livery stripe along both sides
  Vec4 glass_colour{0.12f, 0.16f, 0.22f, 1.0f};
  Vec4 light_bar_colour{0.16f, 0.16f, 0.18f, 1.0f};
  bool light_bar = true;
  int rim_variants = 4;      // 1..8, the first one shows
  int spoiler_variants = 4;  // 0..6, all hidden until chosen: a lip, a ducktail, a wing, a tall wing, ...
  CarShape shape;            // how the drawn body fills the boxes above
};

// Nullopt when the car can be built; otherwise the fault, naming the field
// ("CarDefinition.wheel_radius must be > 0, got 0").
std::optional<std::string> validate(const CarDefinition& car);

// Builds the car under `parent` (null: a root of the active scene), origin on the ground
// under the body's centre, facing +z: the rig (CarRig.h) with the model hung on it (CarModel.h).
// Objects (names in CarParts.h): the root (tag "Player": RigidBody, CarController, engine
// AudioSource); "Body" (carried by a ConfigurableJoint at ground_clearance: BoxCollider, the
// lofted body's MeshRenderer with the shared "BodyMaterial", "Glass") with "Cabin" (BoxCollider),
// "Spoilers" (inactive variants "Spoiler_0".."), "LightBar" ("RedFlare", "BlueFlare" Flares,
// inactive), "BrakeFlare" and "ReverseFlare" (inactive), "HeadLights" (two SpotLights, inactive);
// "Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR" (each with "Pivot" carrying the WheelCollider
// and "Visual" carrying the rim variants "Rim_0"..., each a "Tyre" with its "Rim", of which only
// the first is active); "CenterOfMassRest" with "CenterOfMass"; "ParkingSensor" with its sensor
// eyes in the rear bumper; "SensingVolume" (a trigger BoxCollider 0.3 m larger than the body on
// every side, from above the speed bumps to over the cabin, which senses obstacles for the
// parking sensor). An invalid definition is logged and the defaults are built instead.
SceneObject& build_car(Engine& engine, const CarDefinition& car, SceneObject* parent = nullptr);

}  // namespace engine
