#include "vehicle/CarModel.h"

#include <cstring>
#include <initializer_list>
#include <functional>
#include <mutex>
#include <unordered_map>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "vehicle/BodyLoft.h"
#include "vehicle/CarParts.h"
#include "vehicle/DressedBody.h"
#include "vehicle/PartMeshes.h"

namespace engine {
namespace {

namespace parts = car_parts;

uint64_t hash_of(uint64_t tag, std::initializer_list<float> values) {
  uint64_t h = 14695981039346656037ull ^ tag;
  for (float f : values) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    h = (h ^ u) * 1099511628211ull;
  }
  return h;
}

uint64_t shape_key(const CarDefinition& c) {
  const CarShape& s = c.shape;
  return hash_of(1, {c.body_length, c.body_width, c.body_height, c.cabin_length, c.cabin_width, c.cabin_height,
                     c.cabin_offset, c.ground_clearance, c.wheelbase, c.wheel_radius, s.bonnet_drop, s.boot_drop,
                     s.plan_round, s.section_round, s.side_bulge, s.windscreen_rake, s.rear_rake, s.tumblehome,
                     s.window_line, s.arch, s.bumper, s.roof_crown});
}

// Meshes of equal keys are one object while anything holds it, so equal cars (the parked cars of
// one build, the garage's car and the same car in play) make their geometry once.
std::mutex g_made_guard;
std::unordered_map<uint64_t, std::weak_ptr<const Mesh>> g_made;

std::shared_ptr<const Mesh> shared_mesh(uint64_t key, const std::function<std::shared_ptr<const Mesh>()>& make) {
  std::lock_guard lock(g_made_guard);
  std::weak_ptr<const Mesh>& slot = g_made[key];
  if (auto mesh = slot.lock()) return mesh;
  auto mesh = make();
  slot = mesh;
  return mesh;
}

// The body's two meshes come from one loft, made on the first draw of either.
struct SharedLoft {
  explicit SharedLoft(const CarDefinition& c) : car(c) {}
  const BodyMeshes& get() {
    std::call_once(once, [&] { meshes = loft_body(car); });
    return meshes;
  }
  CarDefinition car;
  std::once_flag once;
  BodyMeshes meshes;
};

std::shared_ptr<Material> material(const char* name, Vec4 colour, float smoothness, Shading shading = Shading::Lit) {
  auto m = std::make_shared<Material>();
  m->name = name;
  m->color = colour;
  m->smoothness = smoothness;
  m->shading = shading;
  return m;
}

void draw(SceneObject& o, std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> m) {
  auto& r = o.add_component<MeshRenderer>();
  r.mesh = std::move(mesh);
  r.set_shared_material(std::move(m));
}

SceneObject& part_child(SceneObject& parent, const char* name) {
  SceneObject& o = parent.engine().create_object(name, &parent);
  return o;
}

// `part` moved by `offset` onto the end of `into`; its uvs all on `uv` where given.
void append(MeshGeometry& into, const MeshGeometry& part, Vec3 offset, const Vec2* uv = nullptr) {
  const auto base = static_cast<uint32_t>(into.vertices.size());
  for (MeshVertex v : part.vertices) {
    v.position += offset;
    if (uv) v.uv = *uv;
    into.vertices.push_back(v);
    into.bounds_min = glm::min(into.bounds_min, v.position);
    into.bounds_max = glm::max(into.bounds_max, v.position);
  }
  for (uint32_t i : part.indices) into.indices.push_back(base + i);
}

// The parts worn in the body's paint, merged into its mesh as they show: the spoiler variants
// (bits 0..) and the parking sensor's eyes (the last bit, painted in the body's colour against
// the dark bumper), each at its anchor.
struct Dress {
  std::vector<Vec3> spoilers;  // each variant's place in the body's space
  bool sensor = false;
  Vec3 sensor_at{0.0f};
  uint32_t sensor_bit() const { return 1u << spoilers.size(); }
};

std::shared_ptr<const Mesh> dressed_mesh(const CarDefinition& c, const Dress& dress, uint32_t mask, uint64_t key) {
  const Vec3 size(c.body_width, c.body_height + c.cabin_height + 0.5f, c.body_length);
  // Its own loft, made when the look is first drawn (a change in the shop), and let go after.
  return std::make_shared<const Mesh>(
      [c, dress, mask] {
        MeshGeometry g = loft_body(c).paint;
        for (size_t i = 0; i < dress.spoilers.size(); ++i)
          if (mask & (1u << i)) append(g, spoiler_geometry(static_cast<int>(i), c.body_width), dress.spoilers[i]);
        if (dress.sensor && (mask & dress.sensor_bit()))
          append(g, sensor_eyes_geometry(c.body_width), dress.sensor_at, &body_atlas::kPaintUv);
        return g;
      },
      size, key);
}

// The body's renderer follows what the car wears (see DressedBody.h).
void dress_body(SceneObject& rig, SceneObject& shell, MeshRenderer& renderer, const CarDefinition& c) {
  Dress dress;
  auto& dressed = shell.add_component<DressedBody>();
  dressed.renderer = renderer.ref<MeshRenderer>();
  if (SceneObject* spoilers = car_part(rig, parts::kSpoilers))
    for (int i = 0; i < c.spoiler_variants; ++i)
      if (SceneObject* v = spoilers->find_child(parts::spoiler_variant(i))) {
        dress.spoilers.push_back(shell.transform().inverse_transform_point(v->transform().position()));
        dressed.parts.push_back(v->ref());
      }
  if (SceneObject* sensor = car_part(rig, parts::kParkingSensor)) {
    dress.sensor = true;
    dress.sensor_at = shell.transform().inverse_transform_point(sensor->transform().position());
    dressed.parts.push_back(sensor->ref());
  }
  dressed.mesh_for = [c, dress](uint32_t mask) {
    if (mask == 0) return body_model(c).paint;
    const uint64_t key = hash_of(7, {static_cast<float>(mask)}) ^ shape_key(c);
    return shared_mesh(key, [&] { return dressed_mesh(c, dress, mask, key); });
  };
}

}  // namespace

BodyModel body_model(const CarDefinition& c) {
  const uint64_t key = shape_key(c), glass_key = key ^ 0x9e3779b97f4a7c15ull;
  const Vec3 size(c.body_width, c.body_height + c.cabin_height, c.body_length);
  // Paint and glass come from one loft, let go once both are made.
  std::shared_ptr<SharedLoft> loft;
  auto loft_of = [&] { return loft ? loft : loft = std::make_shared<SharedLoft>(c); };
  BodyModel m;
  m.paint = shared_mesh(key, [&] {
    return std::make_shared<const Mesh>([l = loft_of()] { return l->get().paint; }, size, key);
  });
  m.glass = shared_mesh(glass_key, [&] {
    return std::make_shared<const Mesh>([l = loft_of()] { return l->get().glass; }, size, glass_key);
  });
  const float r = c.wheel_radius, w = c.wheel_width;
  const uint64_t tyre_key = hash_of(2, {r, w});
  m.tyre = shared_mesh(tyre_key, [&] {
    return std::make_shared<const Mesh>([r, w] { return tyre_geometry(r, w); }, Vec3(w, 2 * r, 2 * r), tyre_key);
  });
  return m;
}

std::shared_ptr<const Mesh> rim_mesh(int variant, float radius, float width) {
  const uint64_t key = hash_of(3, {static_cast<float>(variant), radius, width});
  return shared_mesh(key, [&] {
    return std::make_shared<const Mesh>([=] { return rim_geometry(variant, radius, width); },
                                        Vec3(width, 1.4f * radius, 1.4f * radius), key);
  });
}

std::shared_ptr<const Mesh> spoiler_mesh(int variant, float width) {
  const uint64_t key = hash_of(4, {static_cast<float>(variant), width});
  return shared_mesh(key, [&] {
    return std::make_shared<const Mesh>([=] { return spoiler_geometry(variant, width); }, Vec3(width, 0.4f, 0.45f), key);
  });
}

void build_car_model(SceneObject& rig, const CarDefinition& c) {
  const BodyModel body = body_model(c);
  // The soft patch of shade under the car, on the ground at its origin.
  rig.add_component<ContactShadow>().size = Vec2(c.body_width + 0.15f, c.body_length + 0.2f);
  auto paint = material("BodyMaterial", c.body_colour, 0.7f);
  paint->clearcoat = 0.8f;
  auto glass = material("GlassMaterial", Vec4(Vec3(c.glass_colour), 0.88f), 0.92f, Shading::Glass);
  auto tyre = material("TyreMaterial", Vec4(0.07f, 0.07f, 0.08f, 1.0f), 0.15f);

  // The spoilers and the sensor's eyes are drawn as part of the body's paint mesh, as they show.
  if (SceneObject* shell = car_part(rig, parts::kBody)) {
    draw(*shell, body.paint, paint);
    dress_body(rig, *shell, *shell->get_component<MeshRenderer>(), c);
    draw(part_child(*shell, parts::kGlass), body.glass, glass);
  }
  if (c.light_bar)
    if (SceneObject* bar = car_part(rig, parts::kLightBar)) {
      const Vec3 size(std::min(1.2f, c.cabin_width * 0.8f), 0.12f, 0.28f);
      draw(*bar, std::make_shared<const Mesh>([size] { return light_bar_geometry(size); }, size, hash_of(5, {size.x})),
           material("LightBarMaterial", c.light_bar_colour, 0.6f));
    }
  // Every rim variant is a whole wheel standing a little proud of the body's side so that the rims
  // and the camber show; the left wheels' are turned round so their faces look out.
  std::vector<std::shared_ptr<Material>> finishes;
  for (int r = 0; r < c.rim_variants; ++r) {
    auto m = material(r == 0 ? "RimMaterial" : "RimFinish", rim_finish(r), 0.75f);
    m->metallic = r % 4 == 2 ? 0.3f : 0.9f;
    finishes.push_back(m);
  }
  constexpr float kTyreProud = 0.03f;
  const float proud = std::max(0.0f, c.body_width * 0.5f + kTyreProud - (c.track + c.wheel_width) * 0.5f);
  for (size_t i = 0; i < 4; ++i) {
    SceneObject* wheel = car_part(rig, parts::kWheels[i]);
    SceneObject* visual = wheel ? wheel->find_child(parts::kVisual) : nullptr;
    if (!visual) continue;
    const float side = wheel->transform().local_position().x < 0.0f ? -1.0f : 1.0f;
    for (int r = 0; r < c.rim_variants; ++r) {
      SceneObject* v = visual->find_child(parts::rim_variant(r));
      if (!v) {
        log("car \"" + rig.name() + "\" lacks its part \"" + parts::rim_variant(r) + "\"");
        continue;
      }
      v->transform().set_local_position(Vec3(side * proud, 0.0f, 0.0f));
      if (side < 0.0f) v->transform().set_local_rotation(glm::angleAxis(glm::radians(180.0f), kWorldUp));
      draw(part_child(*v, "Tyre"), body.tyre, tyre);
      draw(part_child(*v, "Rim"), rim_mesh(r, c.wheel_radius, c.wheel_width), finishes[static_cast<size_t>(r)]);
    }
  }
}

}  // namespace engine
