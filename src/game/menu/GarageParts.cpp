/*
 * Builds the garage's set and its cars as scene objects under a given parent. The studio is sky
 * settings plus four solids made by one helper; the cars come from templates, have their working
 * parts disabled and start hidden. MainMenu finds a car by its child index under the parent, so
 * the car loop adds exactly one child per index, in order.
 */
#include "game/menu/GarageParts.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "game/play/VehicleBody.h"
#include "physics/RigidBody.h"
#include "vehicle/CarController.h"
#include "vehicle/WheelCollider.h"

namespace game {
namespace {

using engine::Vec3;
using engine::Vec4;

// The floor lies at y = 0. The turntable is this high and centred at half of it, 0.06, so it
// stands on the floor.
constexpr float kTurntableTop = 0.12f;

void solid(engine::Engine& e, const char* name, engine::SceneObject& parent, engine::MeshShape shape, Vec3 size,
           Vec3 at, Vec4 colour) {
  auto& o = e.create_object(name, &parent);
  o.transform().set_local_position(at);
  auto& r = o.add_component<engine::MeshRenderer>();
  r.mesh = std::make_shared<const engine::Mesh>(shape, size, 48);
  // Each solid gets a material of its own, so recolouring one leaves the others alone.
  auto m = std::make_shared<engine::Material>();
  m->name = name;
  m->color = colour;
  r.set_shared_material(std::move(m));
}

void make_exhibit(engine::SceneObject& car) {
  car.set_tag("Untagged");  // the autopilot and the level code look for the "Player"
  std::vector<engine::Component*> parts;
  car.get_components_in_children(parts, true);
  // Parts are disabled rather than removed, so the car's object tree stays as the template built
  // it.
  for (engine::Component* c : parts)
    if (dynamic_cast<engine::RigidBody*>(c) || dynamic_cast<engine::CarController*>(c) ||
        dynamic_cast<engine::WheelCollider*>(c) || dynamic_cast<VehicleBody*>(c) ||
        dynamic_cast<engine::AudioSource*>(c))
      c->set_enabled(false);
}

}  // namespace

void build_garage_studio(engine::Engine& e, engine::SceneObject& parent) {
  // A soft studio light: a pale sky without sun disc or clouds, the floor's grey below.
  auto& sky = parent.add_component<engine::SkySettings>();
  sky.zenith = Vec3(0.66f, 0.72f, 0.82f);
  sky.horizon = Vec3(0.86f, 0.89f, 0.94f);
  sky.ground = Vec3(0.6f, 0.62f, 0.66f);
  sky.sun_size = 0.0f;
  sky.cloud_cover = 0.0f;
  sky.fog_start = 60.0f;
  sky.fog_end = 400.0f;
  solid(e, "Floor", parent, engine::MeshShape::Plane, Vec3(60.0f, 1.0f, 60.0f), Vec3(0.0f), Vec4(0.62f, 0.64f, 0.68f, 1.0f));
  solid(e, "BackWall", parent, engine::MeshShape::Box, Vec3(40.0f, 12.0f, 0.4f), Vec3(0.0f, 6.0f, 14.0f),
        Vec4(0.74f, 0.77f, 0.83f, 1.0f));
  solid(e, "Turntable", parent, engine::MeshShape::Cylinder, Vec3(6.4f, kTurntableTop, 6.4f),
        Vec3(0.0f, kTurntableTop * 0.5f, 0.0f), Vec4(0.3f, 0.33f, 0.4f, 1.0f));
  // Reaches 0.2 past the turntable on each side but is only 0.04 high, so it shows as a thin rim
  // around the foot.
  solid(e, "TurntableRing", parent, engine::MeshShape::Cylinder, Vec3(6.8f, 0.04f, 6.8f), Vec3(0.0f, 0.02f, 0.0f),
        Vec4(1.0f, 0xC8 / 255.0f, 0x3D / 255.0f, 1.0f));
}

void build_garage_cars(engine::Engine& e, engine::SceneObject& parent) {
  for (int i = 0; i < kGarageCars; ++i) {
    // Templates count from 1, children from 0: child 0 is "Cars/car1", child 14 is "Cars/car15".
    const std::string path = "Cars/car" + std::to_string(i + 1);
    engine::SceneObject* car = e.instantiate(path, &parent);
    if (!car) {
      engine::log("MainMenu: the garage car \"" + path + "\" is missing; its place stays empty");
      car = &e.create_object("car" + std::to_string(i + 1), &parent);
    }
    make_exhibit(*car);
    // MainMenu::show_car later turns on the chosen one.
    car->set_active(false);
  }
}

}  // namespace game
