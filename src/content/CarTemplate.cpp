/*
 * Turns a validated car definition into a scene object ready to play. The vehicle package builds
 * the basic car first; the code then looks up its parts by name and attaches the game's
 * components, sounds and painted textures to them. That order matters, since each lookup needs the
 * finished hierarchy. A part that isn't found is skipped and its reference left unset, so cars
 * without a light bar or sensor still build.
 */
#include "content/CarTemplate.h"

#include "content/CarPaint.h"
#include "content/GeneratedTextures.h"
#include "content/LevelDefinition.h"
#include "content/LevelPieces.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/graphics/MeshRenderer.h"
#include "game/customs/CustomsAppliedToCar.h"
#include "game/play/VehicleBody.h"
#include "game/play/gyro.h"
#include "physics/Collider.h"
#include "vehicle/CarController.h"
#include "vehicle/CarParts.h"

namespace content {

using engine::Vec3;
using engine::Vec4;

// Only the probe may reach the finish trigger, the probe must clear the speed bumps,
// and a kerb must reach every car's body.
static_assert(kFinishProbeBottom < kFinishTriggerHeight - 0.03f);
// With the lowest clearance at 0.18 m, the trigger has to stay under 0.14 m, or this stops the
// build.
static_assert(kMinGroundClearance > kFinishTriggerHeight + 0.04f);
static_assert(kMaxGroundClearance < 0.35f);

namespace {

void add_finish_probe(engine::Engine& engine, engine::SceneObject& root, float clearance) {
  // From just above the ground into the body's underside, so it is one piece with the body.
  const float top = clearance + 0.02f;
  // The height is derived so that the box spans exactly from kFinishProbeBottom to 2 cm inside the
  // body: a clearance of 0.22 puts its top at 0.24. The position below is the box's centre, hence
  // the half height.
  const Vec3 size(kFinishProbeSize, top - kFinishProbeBottom, kFinishProbeSize);
  auto& probe = engine.create_object("FinishProbe", &root);
  probe.transform().set_local_position(Vec3(0.0f, kFinishProbeBottom + size.y * 0.5f, 0.0f));
  probe.add_component<engine::BoxCollider>().size = size;
  auto& r = probe.add_component<engine::MeshRenderer>();
  r.mesh = std::make_shared<const engine::Mesh>(engine::MeshShape::Box, size);
  auto m = std::make_shared<engine::Material>();
  m->name = "Underbody";
  m->color = Vec4(0.1f, 0.1f, 0.11f, 1.0f);
  r.set_shared_material(std::move(m));
}

}  // namespace

engine::SceneObject& CarTemplate::build(engine::Engine& engine, engine::SceneObject* parent) const {
  engine.begin_build();
  engine::SceneObject& root = engine::build_car(engine, car_.definition, parent);
  add_finish_probe(engine, root, car_.definition.ground_clearance);

  auto* controller = root.get_component<engine::CarController>();
  // Either the controller or its sound may be absent. Unlike the sensor's beep below, this source
  // isn't told to play on enable here.
  if (auto* sound = controller ? controller->engine_sound.get() : nullptr) {
    sound->clip = engine.clips().get("engine");
    sound->loop = true;
  }

  auto& body = root.add_component<game::VehicleBody>();
  // Half extents, width in x and length in y: a car 1.84 by 4.6 m gives (0.92, 2.3).
  body.half_footprint = engine::Vec2(car_.definition.body_width, car_.definition.body_length) * 0.5f;
  if (auto* sensor_object = root.find_descendant(engine::car_parts::kParkingSensor)) {
    auto& beep = sensor_object->add_component<engine::AudioSource>();
    beep.clip = engine.clips().get("sensor_beep");
    beep.loop = true;
    beep.play_on_enable = true;
    body.sensorAduio = beep.ref<engine::AudioSource>();
  }
  namespace parts = engine::car_parts;
  const engine::CarDefinition& d = car_.definition;
  if (auto* shell = engine::car_part(root, parts::kBody))
    if (auto* r = shell->get_component<engine::MeshRenderer>()) {
      // The body component holds the same material the shell draws with, so the changes below show
      // on the car.
      body.BodyMaterial = r->shared_material();
      // The livery is painted in the car's colours; braking switches the body's emission on,
      // and only the tail lamps of its map glow.
      if (auto paint = body_paint_texture(d)) {
        body.BodyMaterial->set_texture("_MainTex", paint);
        // The picture already holds the body colour, so white avoids tinting it twice. With
        // pictures off there is no paint, and the material keeps its own colour.
        body.BodyMaterial->color = Vec4(1.0f);
      }
      body.BodyMaterial->set_texture("_EmissionMap", tail_light_map());
    }
  if (auto* o = engine::car_part(root, parts::kBrakeFlare)) body.brakeFlare = o->ref();
  if (auto* o = engine::car_part(root, parts::kReverseFlare)) body.reverseFlare = o->ref();

  if (auto* bar = d.light_bar ? engine::car_part(root, parts::kLightBar) : nullptr) {
    auto& siren = bar->add_component<game::gyro>();
    if (auto* r = bar->get_component<engine::MeshRenderer>()) {
      siren.MainMat = r->ref<engine::MeshRenderer>();
      if (auto picture = light_bar_texture()) {
        r->shared_material()->set_texture("_MainTex", picture);
        r->shared_material()->color = Vec4(1.0f);
      }
    }
    // Each lens lights alone: the red one on the left, the blue one on the right.
    siren.redTexture = lens_map(true);
    siren.blueTexture = lens_map(false);
    // Both flares are searched for under the bar, not the car's root.
    if (auto* o = engine::car_part(*bar, parts::kRedFlare)) siren.redFlare = o->ref();
    if (auto* o = engine::car_part(*bar, parts::kBlueFlare)) siren.blueFlare = o->ref();
  }

  auto& customs = root.add_component<game::CustomsAppliedToCar>();
  customs.limits = customs_;
  if (auto* o = engine::car_part(root, parts::kSpoilers)) customs.Spoiler = o->ref();
  if (auto* o = engine::car_part(root, parts::kParkingSensor)) customs.Sensor = o->ref();
  engine.end_build();
  return root;
}

}  // namespace content
