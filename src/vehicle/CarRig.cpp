#include "vehicle/CarRig.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/graphics/Camera.h"
#include "physics/Collider.h"
#include "physics/ConfigurableJoint.h"
#include "physics/RigidBody.h"
#include "vehicle/BodyLoft.h"
#include "vehicle/CarController.h"
#include "vehicle/CarParts.h"
#include "vehicle/WheelCollider.h"

namespace engine {

SceneObject* car_part(SceneObject& car, const char* name) {
  if (SceneObject* o = car.name() == name ? &car : car.find_descendant(name)) return o;
  log("car \"" + car.name() + "\" lacks its part \"" + name + "\"");
  return nullptr;
}

namespace {

namespace parts = car_parts;

constexpr float kSensingReach = 0.3f;       // metres the sensing volume reaches past the body on every side
constexpr float kSensingMinHeight = 0.17f;  // its underside: clear of the ground, the speed bumps and the finish trigger
constexpr float kLightBarHeight = 0.12f;

SceneObject& child(Engine& e, const std::string& name, SceneObject& parent, Vec3 at, bool active = true) {
  SceneObject& o = e.create_object(name, &parent);
  o.transform().set_local_position(at);
  if (!active) o.set_active(false);
  return o;
}

Flare& flare(Engine& e, const char* name, SceneObject& parent, Vec3 at, Vec3 colour, float size) {
  SceneObject& o = child(e, name, parent, at, false);
  auto& f = o.add_component<Flare>();
  f.color = colour;
  f.size = size;
  return f;
}

}  // namespace

SceneObject& build_car_rig(Engine& e, const CarDefinition& c, SceneObject* parent) {
  SceneObject& root = e.create_object(c.name, parent);
  root.set_tag("Player");
  auto& body = root.add_component<RigidBody>();
  body.mass = c.mass;
  body.angular_damping = 0.2f;
  auto& sound = root.add_component<AudioSource>();
  sound.clip = e.clips().get("engine");
  sound.loop = true;
  sound.volume = 0.6f;
  auto& car = root.add_component<CarController>();
  car.max_forward_kmh = c.max_forward_kmh;
  car.max_reverse_kmh = c.max_reverse_kmh;
  car.motor_force = c.motor_force;
  car.brake_force = c.brake_force;
  car.max_steer_degrees = c.steer_degrees;
  car.steer_speed = c.steer_speed;
  car.engine_sound = sound.ref<AudioSource>();

  // The shell rides on a joint above the chassis; its colliders are the body and cabin boxes,
  // which the drawn body fills.
  const float hb = c.body_height * 0.5f;
  SceneObject& shell = child(e, parts::kBody, root, Vec3(0.0f, c.ground_clearance + hb, 0.0f));
  shell.add_component<BoxCollider>().size = Vec3(c.body_width, c.body_height, c.body_length);
  auto& joint = shell.add_component<ConfigurableJoint>();
  joint.connected_body = body.ref<RigidBody>();
  joint.connected_anchor = Vec3(0.0f, c.body_anchor_height, 0.0f);
  joint.anchor = Vec3(0.0f, c.body_anchor_height - (c.ground_clearance + hb), 0.0f);
  const float hc = c.cabin_height * 0.5f;
  SceneObject& cabin = child(e, parts::kCabin, shell, Vec3(0.0f, hb + hc, c.cabin_offset));
  cabin.add_component<BoxCollider>().size = Vec3(c.cabin_width, c.cabin_height, c.cabin_length);

  // The spoilers stand on the boot lid's trailing edge, or on the roof's where the glasshouse
  // runs (nearly) to the tail.
  const float rear = -c.body_length * 0.5f;
  const float cabin_rear = c.cabin_offset - c.cabin_length * 0.5f;
  const bool on_roof = cabin_rear - rear < 0.45f;
  const float edge_z = on_roof ? cabin_rear + std::min(c.shape.rear_rake, 0.3f) * 0.5f + 0.04f : rear + 0.06f;
  const Vec3 spoiler_at(0.0f, on_roof ? roof_at(c, edge_z + 0.1f) - 0.01f : body_top_at(c, edge_z + 0.1f) - 0.01f, edge_z);
  SceneObject& spoilers = child(e, parts::kSpoilers, shell, spoiler_at);
  for (int i = 0; i < c.spoiler_variants; ++i) child(e, parts::spoiler_variant(i), spoilers, Vec3(0.0f), false);

  if (c.light_bar) {
    // On the roof's crown, which may lie behind the cabin box's middle.
    const float front = c.cabin_offset + c.cabin_length * 0.5f - c.shape.windscreen_rake;
    const float back = cabin_rear + c.shape.rear_rake;
    const float mid = std::clamp(0.5f * (front + back), cabin_rear + 0.3f, c.cabin_offset + c.cabin_length * 0.5f - 0.3f);
    const float top = roof_at(c, mid) - (hb + hc);
    SceneObject& lights = child(e, parts::kLightBar, cabin, Vec3(0.0f, top + kLightBarHeight * 0.5f - 0.005f, mid - c.cabin_offset));
    const float bar = std::min(1.2f, c.cabin_width * 0.8f);
    flare(e, parts::kRedFlare, lights, Vec3(-bar * 0.25f, 0.02f, 0.0f), Vec3(1.0f, 0.1f, 0.1f), 1.2f);
    flare(e, parts::kBlueFlare, lights, Vec3(bar * 0.25f, 0.02f, 0.0f), Vec3(0.15f, 0.3f, 1.0f), 1.2f);
  }
  flare(e, parts::kBrakeFlare, shell, Vec3(0.0f, hb * 0.4f, rear - 0.02f), Vec3(1.0f, 0.08f, 0.05f), 0.7f);
  flare(e, parts::kReverseFlare, shell, Vec3(0.0f, hb * 0.1f, rear - 0.02f), Vec3(1.0f, 0.95f, 0.85f), 0.5f);
  // Headlights: two cones ahead, off until a night lot turns them on.
  SceneObject& heads = child(e, parts::kHeadLights, shell, Vec3(0.0f, 0.0f, c.body_length * 0.5f + 0.05f), false);
  for (float side : {-1.0f, 1.0f}) {
    SceneObject& lamp = child(e, side < 0.0f ? "HeadLight_L" : "HeadLight_R", heads, Vec3(side * c.body_width * 0.32f, 0.0f, 0.0f));
    lamp.transform().set_local_rotation(glm::angleAxis(glm::radians(7.0f), kWorldRight));
    auto& spot = lamp.add_component<SpotLight>();
    spot.intensity = 2.2f;
    spot.range = 28.0f;
    spot.angle_degrees = 28.0f;
  }

  // Wheels: the pivot's place is the wheel centre at rest; the visual follows the simulation.
  const float hx = c.track * 0.5f, hz = c.wheelbase * 0.5f;
  const Vec3 wheel_at[4] = {{-hx, c.wheel_radius, hz}, {hx, c.wheel_radius, hz}, {-hx, c.wheel_radius, -hz},
                            {hx, c.wheel_radius, -hz}};
  for (size_t i = 0; i < 4; ++i) {
    SceneObject& holder = child(e, parts::kWheels[i], root, wheel_at[i]);
    SceneObject& pivot = child(e, parts::kPivot, holder, Vec3(0.0f));
    auto& w = pivot.add_component<WheelCollider>();
    w.radius = c.wheel_radius;
    w.width = c.wheel_width;
    w.suspension_travel = c.suspension_travel;
    w.suspension_stiffness = c.suspension_stiffness;
    w.damping = c.suspension_damping;
    w.friction = c.wheel_friction;
    w.camber_degrees = c.camber_degrees;
    w.steers = i < 2;
    w.driven = i >= 2;
    // Each rim variant holds a whole wheel, tyre included; only the first shows.
    SceneObject& visual = child(e, parts::kVisual, holder, Vec3(0.0f));
    for (int r = 0; r < c.rim_variants; ++r) child(e, parts::rim_variant(r), visual, Vec3(0.0f), r == 0);
    car.wheel_colliders[i] = w.ref<WheelCollider>();
    car.wheel_transforms[i] = visual.ref();
  }

  SceneObject& com_rest =
      child(e, parts::kCenterOfMassRest, root, Vec3(0.0f, c.center_of_mass_height - c.center_of_mass_offset, 0.0f));
  SceneObject& com = child(e, parts::kCenterOfMass, com_rest, Vec3(0.0f, c.center_of_mass_offset, 0.0f));
  car.center_of_mass = com.ref();
  // The sensor's eyes sit in the rear bumper.
  child(e, parts::kParkingSensor, root, Vec3(0.0f, c.ground_clearance + std::min(c.shape.bumper, hb) * 0.6f + 0.02f, rear));

  // The parking sensor's feelers: a trigger a little larger than the body, from above the
  // speed bumps to over the cabin. A trigger the car carries senses solid pieces and other
  // bodies only, never another trigger (the bay, a failure zone) nor the car itself.
  const float bottom = std::max(kSensingMinHeight, c.ground_clearance - 0.04f);
  const float reach_top = c.ground_clearance + c.body_height + c.cabin_height + kSensingReach;
  SceneObject& sensing = child(e, parts::kSensingVolume, root, Vec3(0.0f, 0.5f * (bottom + reach_top), 0.0f));
  auto& feel = sensing.add_component<BoxCollider>();
  feel.is_trigger = true;
  feel.size = Vec3(c.body_width + 2.0f * kSensingReach, reach_top - bottom, c.body_length + 2.0f * kSensingReach);
  return root;
}

}  // namespace engine
