#include "vehicle/CarDefinition.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "physics/Collider.h"
#include "physics/ConfigurableJoint.h"
#include "physics/RigidBody.h"
#include "vehicle/CarController.h"
#include "vehicle/WheelCollider.h"

namespace engine {
namespace {

constexpr float kRoofThickness = 0.08f;
constexpr float kStripeProud = 0.005f;  // the stripe sits this far proud of the body sides
constexpr float kTyreProud = 0.03f;     // the tyres' outer faces this far outside the body sides
constexpr float kSensingReach = 0.3f;      // metres the sensing volume reaches past the body on every side
constexpr float kSensingMinHeight = 0.17f; // its underside: clear of the ground, the speed bumps and the finish trigger
constexpr const char* kWheelNames[4] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};

std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

std::optional<std::string> positive(const char* field, float v) {
  if (std::isfinite(v) && v > 0.0f) return std::nullopt;
  return std::string("CarDefinition.") + field + " must be > 0, got " + number(v);
}

std::optional<std::string> non_negative(const char* field, float v) {
  if (std::isfinite(v) && v >= 0.0f) return std::nullopt;
  return std::string("CarDefinition.") + field + " must be >= 0, got " + number(v);
}

std::optional<std::string> colour(const char* field, Vec4 c) {
  for (int i = 0; i < 4; ++i)
    if (!std::isfinite(c[i]) || c[i] < 0.0f || c[i] > 1.0f)
      return std::string("CarDefinition.") + field + " must be within 0..1, got " + number(c[i]);
  return std::nullopt;
}

std::shared_ptr<Material> material(const char* name, Vec4 colour, Shading shading = Shading::Lit) {
  auto m = std::make_shared<Material>();
  m->name = name;
  m->color = colour;
  m->shading = shading;
  return m;
}

SceneObject& child(Engine& e, const char* name, SceneObject& parent, Vec3 at, bool active = true) {
  SceneObject& o = e.create_object(name, &parent);
  o.transform().set_local_position(at);
  if (!active) o.set_active(false);
  return o;
}

void draw(SceneObject& o, MeshShape shape, Vec3 size, const std::shared_ptr<Material>& m, int detail = 16,
          float param = 0.0f) {
  auto& r = o.add_component<MeshRenderer>();
  r.mesh = std::make_shared<const Mesh>(shape, size, detail, param);
  r.set_shared_material(m);
}

Flare& flare(Engine& e, const char* name, SceneObject& parent, Vec3 at, Vec3 colour, float size) {
  SceneObject& o = child(e, name, parent, at, false);
  auto& f = o.add_component<Flare>();
  f.color = colour;
  f.size = size;
  return f;
}

// Spoiler variant `i` on the boot lid: 0 the bare lid, 1 a lip, 2 a low wing, 3 a tall
// wing with end plates; further variants repeat the wings, each a little higher.
void build_spoiler(Engine& e, SceneObject& v, int i, float body_width, float depth,
                   const std::shared_ptr<Material>& paint) {
  if (i == 0) return;
  if (i == 1) {
    SceneObject& lip = child(e, "Lip", v, Vec3(0.0f, 0.025f, -depth * 0.3f));
    draw(lip, MeshShape::RoundedBox, Vec3(body_width * 0.92f, 0.05f, depth * 0.4f), paint, 16, 0.02f);
    return;
  }
  const bool tall = i % 2 == 1;
  const float height = (tall ? 0.26f : 0.12f) + 0.04f * static_cast<float>((i - 2) / 2);
  const float span = body_width * (tall ? 0.86f : 0.8f);
  for (float x : {-0.3f, 0.3f}) {
    SceneObject& stand = child(e, x < 0.0f ? "StandL" : "StandR", v, Vec3(x * body_width, height * 0.5f, 0.0f));
    draw(stand, MeshShape::Box, Vec3(0.04f, height, depth * 0.5f), paint);
  }
  SceneObject& plate = child(e, "Wing", v, Vec3(0.0f, height + 0.02f, -depth * 0.1f));
  plate.transform().set_local_rotation(glm::angleAxis(glm::radians(-8.0f), kWorldRight));
  draw(plate, MeshShape::RoundedBox, Vec3(span, 0.035f, depth), paint, 16, 0.012f);
  if (!tall) return;
  for (float x : {-0.5f, 0.5f}) {
    SceneObject& end = child(e, x < 0.0f ? "EndL" : "EndR", v, Vec3(x * span, height + 0.02f, -depth * 0.1f));
    draw(end, MeshShape::Box, Vec3(0.02f, 0.12f, depth * 1.05f), paint);
  }
}

// The finish of rim variant `r`: steel, bright alloy, black, gold, then round again.
Vec4 rim_finish(int r) {
  static const Vec4 finishes[] = {{0.72f, 0.74f, 0.78f, 1.0f}, {0.88f, 0.89f, 0.93f, 1.0f},
                                  {0.16f, 0.16f, 0.18f, 1.0f}, {0.86f, 0.68f, 0.28f, 1.0f}};
  return finishes[static_cast<size_t>(r) % std::size(finishes)];
}

// Rim variant `r` on the outer face of a wheel: 0 the plain steel disc, then alloys with
// more spokes and a wider face.
void build_rim(Engine& e, SceneObject& v, int r, float side, const CarDefinition& c,
               const std::shared_ptr<Material>& finish, const std::shared_ptr<Material>& tyre) {
  const float face = side * c.wheel_width * 0.3f;
  const float d = 2.0f * c.wheel_radius * (r == 0 ? 0.6f : 0.7f + 0.03f * static_cast<float>(r % 3));
  SceneObject& disc = child(e, "Disc", v, Vec3(face, 0.0f, 0.0f));
  disc.transform().set_local_rotation(glm::angleAxis(glm::radians(90.0f), kWorldForward));
  draw(disc, MeshShape::Cylinder, Vec3(d, c.wheel_width * 0.45f, d), finish, r == 0 ? 24 : 5 + r);
  if (r == 0) return;
  // Spokes: thin bars across the disc, as many as the variant's number plus two.
  const int spokes = 3 + r;
  for (int k = 0; k < spokes; ++k) {
    SceneObject& spoke = child(e, "Spoke", v, Vec3(face + side * c.wheel_width * 0.24f, 0.0f, 0.0f));
    spoke.transform().set_local_rotation(
        glm::angleAxis(glm::radians(180.0f * static_cast<float>(k) / static_cast<float>(spokes)), kWorldRight));
    draw(spoke, MeshShape::Box, Vec3(0.02f, d * 0.92f, 0.035f), r % 2 == 0 ? tyre : finish);
  }
  SceneObject& hub = child(e, "Hub", v, Vec3(face + side * c.wheel_width * 0.26f, 0.0f, 0.0f));
  hub.transform().set_local_rotation(glm::angleAxis(glm::radians(90.0f), kWorldForward));
  draw(hub, MeshShape::Cylinder, Vec3(d * 0.22f, 0.03f, d * 0.22f), finish, 12);
}

}  // namespace

std::optional<std::string> validate(const CarDefinition& c) {
  if (c.name.empty()) return "CarDefinition.name must not be empty";
  const std::pair<const char*, float> sizes[] = {
      {"body_length", c.body_length},   {"body_width", c.body_width},
      {"body_height", c.body_height},   {"cabin_length", c.cabin_length},
      {"cabin_width", c.cabin_width},   {"cabin_height", c.cabin_height},
      {"wheelbase", c.wheelbase},       {"track", c.track},
      {"wheel_radius", c.wheel_radius}, {"wheel_width", c.wheel_width},
      {"suspension_travel", c.suspension_travel}, {"suspension_stiffness", c.suspension_stiffness},
      {"mass", c.mass},                 {"max_forward_kmh", c.max_forward_kmh},
      {"max_reverse_kmh", c.max_reverse_kmh}, {"motor_force", c.motor_force},
      {"brake_force", c.brake_force},   {"steer_degrees", c.steer_degrees},
      {"steer_speed", c.steer_speed},
  };
  for (const auto& [field, v] : sizes)
    if (auto f = positive(field, v)) return f;
  const std::pair<const char*, float> others[] = {{"corner_radius", c.corner_radius},
                                                  {"ground_clearance", c.ground_clearance},
                                                  {"suspension_damping", c.suspension_damping},
                                                  {"wheel_friction", c.wheel_friction},
                                                  {"center_of_mass_height", c.center_of_mass_height}};
  for (const auto& [field, v] : others)
    if (auto f = non_negative(field, v)) return f;
  if (!std::isfinite(c.cabin_offset)) return "CarDefinition.cabin_offset must be finite";
  if (!std::isfinite(c.body_anchor_height)) return "CarDefinition.body_anchor_height must be finite";
  if (!std::isfinite(c.center_of_mass_offset)) return "CarDefinition.center_of_mass_offset must be finite";
  if (!std::isfinite(c.camber_degrees) || std::abs(c.camber_degrees) > 30.0f)
    return "CarDefinition.camber_degrees must be within -30..30, got " + number(c.camber_degrees);
  if (c.steer_degrees >= 60.0f) return "CarDefinition.steer_degrees must be below 60, got " + number(c.steer_degrees);
  if (c.corner_radius * 2.0f >= std::min({c.body_width, c.body_height, c.body_length}))
    return "CarDefinition.corner_radius must be below half the smallest body size, got " + number(c.corner_radius);
  if (c.wheelbase >= c.body_length)
    return "CarDefinition.wheelbase must be shorter than body_length (" + number(c.body_length) + "), got " +
           number(c.wheelbase);
  if (c.track > c.body_width)
    return "CarDefinition.track must not exceed body_width (" + number(c.body_width) + "), got " + number(c.track);
  if (c.cabin_width > c.body_width)
    return "CarDefinition.cabin_width must not exceed body_width (" + number(c.body_width) + "), got " +
           number(c.cabin_width);
  if (std::abs(c.cabin_offset) + c.cabin_length * 0.5f > c.body_length * 0.5f)
    return "CarDefinition.cabin_length and cabin_offset put the cabin past the body's ends";
  if (c.ground_clearance >= 2.0f * c.wheel_radius)
    return "CarDefinition.ground_clearance must be below the wheel diameter (" + number(2.0f * c.wheel_radius) +
           "), got " + number(c.ground_clearance);
  if (c.max_reverse_kmh > c.max_forward_kmh)
    return "CarDefinition.max_reverse_kmh must not exceed max_forward_kmh (" + number(c.max_forward_kmh) +
           "), got " + number(c.max_reverse_kmh);
  for (auto [field, v] : {std::pair{"body_colour", c.body_colour}, std::pair{"livery_colour", c.livery_colour},
                          std::pair{"glass_colour", c.glass_colour}, std::pair{"light_bar_colour", c.light_bar_colour}})
    if (auto f = colour(field, v)) return f;
  if (c.rim_variants < 1 || c.rim_variants > 8)
    return "CarDefinition.rim_variants must be within 1..8, got " + std::to_string(c.rim_variants);
  if (c.spoiler_variants < 0 || c.spoiler_variants > 6)
    return "CarDefinition.spoiler_variants must be within 0..6, got " + std::to_string(c.spoiler_variants);
  return std::nullopt;
}

SceneObject& build_car(Engine& e, const CarDefinition& requested, SceneObject* parent) {
  CarDefinition fallback;
  const CarDefinition* d = &requested;
  if (auto fault = validate(requested)) {
    log("car \"" + requested.name + "\" built with the default car: " + *fault);
    d = &fallback;
  }
  const CarDefinition& c = *d;
  e.begin_build();  // components start once the whole car exists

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
  // The soft patch of shade under the car, on the ground at its origin.
  root.add_component<ContactShadow>().size = Vec2(c.body_width + 0.15f, c.body_length + 0.2f);

  auto paint = material("BodyMaterial", c.body_colour);
  auto glass = material("GlassMaterial", c.glass_colour);
  auto livery = material("LiveryMaterial", c.livery_colour);
  auto tyre = material("TyreMaterial", Vec4(0.08f, 0.08f, 0.09f, 1.0f));
  std::vector<std::shared_ptr<Material>> rims;
  for (int r = 0; r < c.rim_variants; ++r) rims.push_back(material(r == 0 ? "RimMaterial" : "RimFinish", rim_finish(r)));

  // The shell rides on a joint above the chassis; its colliders are the drawn boxes.
  const float hb = c.body_height * 0.5f;
  SceneObject& shell = child(e, "Body", root, Vec3(0.0f, c.ground_clearance + hb, 0.0f));
  draw(shell, MeshShape::RoundedBox, Vec3(c.body_width, c.body_height, c.body_length), paint, 16, c.corner_radius);
  shell.add_component<BoxCollider>().size = Vec3(c.body_width, c.body_height, c.body_length);
  auto& joint = shell.add_component<ConfigurableJoint>();
  joint.connected_body = body.ref<RigidBody>();
  joint.connected_anchor = Vec3(0.0f, c.body_anchor_height, 0.0f);
  joint.anchor = Vec3(0.0f, c.body_anchor_height - (c.ground_clearance + hb), 0.0f);

  const float hc = c.cabin_height * 0.5f;
  SceneObject& cabin = child(e, "Cabin", shell, Vec3(0.0f, hb + hc, c.cabin_offset));
  cabin.add_component<BoxCollider>().size = Vec3(c.cabin_width, c.cabin_height, c.cabin_length);
  const float roof = std::min(kRoofThickness, c.cabin_height * 0.5f);
  SceneObject& windows = child(e, "Glass", cabin, Vec3(0.0f, -roof * 0.5f, 0.0f));
  draw(windows, MeshShape::Box, Vec3(c.cabin_width, c.cabin_height - roof, c.cabin_length), glass);
  SceneObject& top = child(e, "Roof", cabin, Vec3(0.0f, hc - roof * 0.5f, 0.0f));
  draw(top, MeshShape::RoundedBox, Vec3(c.cabin_width, roof, c.cabin_length), paint, 16,
       std::min(c.corner_radius, roof * 0.45f));

  if (c.stripe) {
    SceneObject& stripe = child(e, "Stripe", shell, Vec3(0.0f, c.body_height * 0.08f, 0.0f));
    draw(stripe, MeshShape::Box, Vec3(c.body_width + 2.0f * kStripeProud, c.body_height * 0.2f, c.body_length * 0.94f),
         livery);
  }

  const float rear = -c.body_length * 0.5f;
  // The boot lid between the cabin and the rear end carries the spoiler.
  const float deck = std::max(0.1f, c.body_length * 0.5f - (c.cabin_length * 0.5f - c.cabin_offset));
  const float depth = std::min(0.3f, deck * 0.8f);
  SceneObject& spoilers = child(e, "Spoilers", shell, Vec3(0.0f, hb, rear + depth * 0.5f + 0.02f));
  for (int i = 0; i < c.spoiler_variants; ++i)
    build_spoiler(e, child(e, ("Spoiler_" + std::to_string(i)).c_str(), spoilers, Vec3(0.0f), false), i,
                  c.body_width, depth, paint);

  if (c.light_bar) {
    const Vec3 bar{std::min(1.2f, c.cabin_width * 0.8f), 0.12f, 0.28f};
    SceneObject& lights = child(e, "LightBar", cabin, Vec3(0.0f, hc + bar.y * 0.5f, 0.0f));
    draw(lights, MeshShape::LightBar, bar, material("LightBarMaterial", c.light_bar_colour, Shading::Lit));
    flare(e, "RedFlare", lights, Vec3(-bar.x * 0.3f, 0.0f, 0.0f), Vec3(1.0f, 0.1f, 0.1f), 1.2f);
    flare(e, "BlueFlare", lights, Vec3(bar.x * 0.3f, 0.0f, 0.0f), Vec3(0.15f, 0.3f, 1.0f), 1.2f);
  }
  flare(e, "BrakeFlare", shell, Vec3(0.0f, hb * 0.4f, rear - 0.02f), Vec3(1.0f, 0.08f, 0.05f), 0.7f);
  flare(e, "ReverseFlare", shell, Vec3(0.0f, hb * 0.1f, rear - 0.02f), Vec3(1.0f, 0.95f, 0.85f), 0.5f);

  // Wheels: the pivot's place is the wheel centre at rest; the visual follows the simulation.
  const float hx = c.track * 0.5f, hz = c.wheelbase * 0.5f;
  const Vec3 wheel_at[4] = {{-hx, c.wheel_radius, hz}, {hx, c.wheel_radius, hz}, {-hx, c.wheel_radius, -hz},
                            {hx, c.wheel_radius, -hz}};
  for (size_t i = 0; i < 4; ++i) {
    SceneObject& holder = child(e, kWheelNames[i], root, wheel_at[i]);
    SceneObject& pivot = child(e, "Pivot", holder, Vec3(0.0f));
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
    // Each rim variant is a whole wheel, tyre included, standing a little proud of the body's
    // side so that the rims and the camber show; the tyre does not touch anything.
    SceneObject& visual = child(e, "Visual", holder, Vec3(0.0f));
    const float side = wheel_at[i].x < 0.0f ? -1.0f : 1.0f;
    const float proud = std::max(0.0f, c.body_width * 0.5f + kTyreProud - (c.track + c.wheel_width) * 0.5f);
    for (int r = 0; r < c.rim_variants; ++r) {
      SceneObject& v = child(e, ("Rim_" + std::to_string(r)).c_str(), visual, Vec3(side * proud, 0.0f, 0.0f), r == 0);
      draw(child(e, "Tyre", v, Vec3(0.0f)), MeshShape::Wheel,
           Vec3(c.wheel_width, 2.0f * c.wheel_radius, 2.0f * c.wheel_radius), tyre, 24);
      build_rim(e, v, r, side, c, rims[static_cast<size_t>(r)], tyre);
    }
    car.wheel_colliders[i] = w.ref<WheelCollider>();
    car.wheel_transforms[i] = visual.ref();
  }

  SceneObject& com_rest =
      child(e, "CenterOfMassRest", root, Vec3(0.0f, c.center_of_mass_height - c.center_of_mass_offset, 0.0f));
  SceneObject& com = child(e, "CenterOfMass", com_rest, Vec3(0.0f, c.center_of_mass_offset, 0.0f));
  car.center_of_mass = com.ref();
  SceneObject& sensor = child(e, "ParkingSensor", root, Vec3(0.0f, c.ground_clearance + hb * 0.5f, rear));
  // Four round sensor eyes across the rear bumper.
  auto eye = material("SensorMaterial", Vec4(0.12f, 0.13f, 0.15f, 1.0f));
  for (int k = 0; k < 4; ++k) {
    const float x = c.body_width * (-0.33f + 0.22f * static_cast<float>(k));
    SceneObject& o = child(e, ("SensorEye_" + std::to_string(k)).c_str(), sensor, Vec3(x, 0.0f, -0.005f));
    o.transform().set_local_rotation(glm::angleAxis(glm::radians(90.0f), kWorldRight));
    draw(o, MeshShape::Cylinder, Vec3(0.07f, 0.02f, 0.07f), eye, 12);
  }

  // The parking sensor's feelers: a trigger a little larger than the body, from above the
  // speed bumps to over the cabin. A trigger the car carries senses solid pieces and other
  // bodies only, never another trigger (the bay, a failure zone) nor the car itself.
  const float bottom = std::max(kSensingMinHeight, c.ground_clearance - 0.04f);
  const float reach_top = c.ground_clearance + c.body_height + c.cabin_height + kSensingReach;
  SceneObject& sensing = child(e, "SensingVolume", root, Vec3(0.0f, 0.5f * (bottom + reach_top), 0.0f));
  auto& feel = sensing.add_component<BoxCollider>();
  feel.is_trigger = true;
  feel.size = Vec3(c.body_width + 2.0f * kSensingReach, reach_top - bottom, c.body_length + 2.0f * kSensingReach);

  e.end_build();
  return root;
}

}  // namespace engine
