/*
 * Turns the flat description of a level into scene objects: the ground, the pieces, the bay to
 * park in and the start marker, hung under a parent the caller supplies. LevelMaterials::make
 * comes first, since the builders share its materials; surfaces whose picture or colour depends on
 * the piece get their own. build_piece picks a private builder by kind, which adds one root object
 * holding the drawn parts and extra colliders, then finds that root again as the parent's last
 * child. Roots made from level elements sit at mid-height, so parts are placed by subtracting the
 * root's height from their height above the ground.
 */
#include "content/LevelPieces.h"

#include <cmath>

#include "content/BayGlow.h"
#include "content/CarPaint.h"
#include "content/GeneratedTextures.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "game/play/Obstacle.h"
#include "physics/Collider.h"
#include "physics/LevelElement.h"
#include "vehicle/CarModel.h"

namespace content {

using engine::Engine;
using engine::Material;
using engine::MeshShape;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

// Layers that may overlap use multiples of this height so they do not flicker against each other:
// bay floor and lines painted on the lot at 1 (0.006), bay outline at 1.5 (0.009), fail zones at 2
// (0.012), lamp light at 3 (0.018).
constexpr float kPaintHeight = 0.006f;  // painted surfaces sit just above the asphalt

// Makes a new material at every call, so a caller may go on to change its texture or shading
// without touching another object's look.
std::shared_ptr<Material> material(const char* name, Vec4 color, float smoothness = 0.2f) {
  auto m = std::make_shared<Material>();
  m->name = name;
  m->color = color;
  m->smoothness = smoothness;
  return m;
}

// Splits 0xRRGGBB into channels from 0 to 1 with full alpha: 0xFF7A1A gives 255, 122 and 26, so
// about (1.0, 0.478, 0.102).
Vec4 rgb(int hex) {
  return Vec4(static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
              static_cast<float>(hex & 0xFF) / 255.0f, 1.0f);
}

// The mesh is new for this object, while the material is shared with whoever else holds it. What
// `param` means depends on the shape; build_ground passes a texture tile length through it for a
// plane.
engine::MeshRenderer& add_mesh(SceneObject& o, MeshShape shape, Vec3 size, std::shared_ptr<Material> m,
                               float param = 0.0f, int detail = 16) {
  auto& r = o.add_component<engine::MeshRenderer>();
  r.mesh = std::make_shared<engine::Mesh>(shape, size, detail, param);
  r.set_shared_material(std::move(m));
  return r;
}

// A drawn part with no collider of its own.
SceneObject& add_part(Engine& engine, SceneObject& parent, const char* name, Vec3 local, MeshShape shape, Vec3 size,
                      std::shared_ptr<Material> m, float param = 0.0f) {
  auto& o = engine.create_object(name, &parent);
  // The offset is in the parent's space, so a part turns with its piece and needs no heading of
  // its own.
  o.transform().set_local_position(local);
  add_mesh(o, shape, size, std::move(m), param);
  return o;
}

// An extra collider on a piece's root, `center` in the root's space.
void add_box_collider(SceneObject& o, Vec3 size, Vec3 center) {
  auto& c = o.add_component<engine::BoxCollider>();
  c.size = size;
  c.center = center;
}

// The element of a piece: its name, heading and the centre of its bounds at height `y`.
engine::LevelElement element(const LevelPiece& p, engine::LevelElementKind kind, float y, Vec3 size) {
  engine::LevelElement e;
  e.kind = kind;
  e.name = p.name;
  // The layout's second axis becomes the world's z, as y is up here. The height is that of the
  // middle: a wall 1 m high is passed in at 0.5 to stand on the ground.
  e.position = Vec3(p.center.x, y, p.center.y);
  e.rotation = Vec3(0.0f, p.heading, 0.0f);
  e.size = size;
  return e;
}

// Does nothing on an object without a renderer of its own, so a shape drawn by a child has to be
// painted through that child, as build_bump does.
void use_material(SceneObject& o, std::shared_ptr<Material> m) {
  if (auto* r = o.get_component<engine::MeshRenderer>()) r->set_shared_material(std::move(m));
}

void build_block(Engine& engine, SceneObject& parent, const LevelPiece& p, const std::shared_ptr<Material>& m) {
  auto& o = engine::build_level_element(
      engine, element(p, engine::LevelElementKind::Box, p.height * 0.5f, Vec3(p.size.x, p.height, p.size.y)), &parent);
  use_material(o, m);
}

void build_cone(Engine& engine, SceneObject& parent, const LevelPiece& p, const LevelMaterials& m) {
  // A square base plate under a round tapered body; the root sits at the body's centre.
  const float h = p.height, base_h = 0.03f, body_h = h - base_h;
  // The body is narrower than the plate's shorter side, so a rim of the plate shows all round it.
  const float d = std::min(p.size.x, p.size.y) * 0.8f;
  auto e = element(p, engine::LevelElementKind::Cone, base_h + body_h * 0.5f, Vec3(d, body_h, d));
  e.cone_top = 0.15f;
  auto& o = engine::build_level_element(engine, e, &parent);
  use_material(o, m.cone);
  const float root_y = base_h + body_h * 0.5f;
  // The root is at the body's centre, so subtracting its height brings the plate back down to lie
  // between 0 and 0.03 above the ground.
  const Vec3 base(p.size.x, base_h, p.size.y), base_at(0.0f, base_h * 0.5f - root_y, 0.0f);
  add_part(engine, o, "Base", base_at, MeshShape::Box, base, m.cone);
  add_box_collider(o, base, base_at);
  const float band_t = 0.55f;  // share of the body's height at the band's middle
  // The body narrows evenly from d at the foot to 0.15 d at the top, so at 0.55 of its height it
  // is 1 - 0.55 * 0.85 = 0.5325 of d wide. The extra centimetre keeps the band outside the sloping
  // surface; with d = 0.4 it comes to 0.223.
  const float band_d = d * (1.0f - band_t * (1.0f - e.cone_top)) + 0.01f;
  add_part(engine, o, "Band", Vec3(0.0f, (band_t - 0.5f) * body_h, 0.0f), MeshShape::Cylinder,
           Vec3(band_d, 0.1f * h, band_d), m.cone_band);
}

// The modelled car a parked car shows: the modeller's body in the piece's boxes, one of four
// styles picked by its place (the same every time the level is built).
engine::CarDefinition parked_definition(const LevelPiece& p, float clearance, float body_top) {
  engine::CarDefinition d;
  d.name = "parked";
  d.body_width = p.size.x;
  d.body_length = p.size.y;
  d.body_height = body_top - clearance;
  d.ground_clearance = clearance;
  // These cabin proportions (0.86, 0.52 and -0.04) are repeated for the cabin's collider in
  // build_parked_car. Change both together, or the car drawn and the car hit no longer match.
  d.cabin_width = p.size.x * 0.86f;
  d.cabin_height = p.height - body_top;
  d.cabin_length = p.size.y * 0.52f;
  d.cabin_offset = -0.04f * p.size.y;
  d.wheel_radius = 0.32f;
  d.wheel_width = 0.22f;
  d.wheelbase = p.size.y - 1.6f;
  d.track = p.size.x - 0.5f;
  d.body_colour = p.color;
  d.stripe = false;
  d.light_bar = false;
  // The absolute value comes before the remainder, so places left of or behind the origin also
  // give 0 to 3. A car at (2, 3) gives 26 + 15 = 41, and 41 % 4 = 1, a hatchback; 0 keeps the
  // default shape.
  const int style = static_cast<int>(std::abs(p.center.x * 13.0f + p.center.y * 5.0f)) % 4;
  engine::CarShape& s = d.shape;
  if (style == 1) {  // a hatchback
    s.rear_rake = 0.25f, s.boot_drop = 0.1f, s.plan_round = 0.26f, s.section_round = 0.8f;
  } else if (style == 2) {  // an estate
    s.rear_rake = 0.12f, s.windscreen_rake = 0.7f, s.tumblehome = 0.07f;
  } else if (style == 3) {  // a people carrier
    s.windscreen_rake = 0.95f, s.rear_rake = 0.15f, s.bonnet_drop = 0.1f, s.section_round = 0.7f;
  }
  return d;
}

void build_parked_car(Engine& engine, SceneObject& parent, const LevelPiece& p, const LevelMaterials& m) {
  // A lower body (its collider reaches the ground, under which nothing can pass) and a cabin;
  // drawn as a modelled car filling the two boxes.
  const float w = p.size.x, l = p.size.y, h = p.height;
  // The body's height is what remains between the clearance and 62% of the total: a car 1.5 high
  // has its body top at 0.93 and a body of 0.71. A height below about 0.36 would leave nothing for
  // the body.
  const float clearance = 0.22f, body_top = 0.62f * h, body_h = body_top - clearance;
  const float root_y = clearance + body_h * 0.5f;
  auto& o = engine::build_level_element(engine, element(p, engine::LevelElementKind::Box, root_y, Vec3(w, body_h, l)),
                                        &parent);
  const engine::CarDefinition d = parked_definition(p, clearance, body_top);
  const engine::BodyModel model = engine::body_model(d);
  // The material is made for this car because its colour comes from the piece; glass, tyres and
  // rims use the level's shared ones.
  auto body_m = material("parked_car", p.color, 0.6f);
  body_m->clearcoat = 0.6f;
  if (auto paint = body_paint_texture(d, PaintScale::Parked)) {
    body_m->set_texture("_MainTex", paint);
    // The paint texture is built from the definition, which already holds the car's colour, so the
    // material turns white rather than tinting it twice. Without a texture the plain colour stays.
    body_m->color = Vec4(1.0f);
  }
  // Only the drawn mesh is swapped for the modelled body; the collider remains a box and is
  // resized separately below.
  if (auto* r = o.get_component<engine::MeshRenderer>()) r->mesh = model.paint;
  use_material(o, body_m);
  // Stretches the body's box down to the ground. For a height of 1.5 the root is at 0.575, so a
  // box 0.93 high centred 0.11 below it runs from 0 to 0.93. This happens before the cabin's box
  // is added, so the lookup cannot find that one instead.
  if (auto* c = o.get_component<engine::BoxCollider>()) {
    c->size = Vec3(w, body_top, l);
    c->center = Vec3(0.0f, body_top * 0.5f - root_y, 0.0f);
  }
  const Vec3 cabin(w * 0.86f, h - body_top, l * 0.52f);
  const Vec3 cabin_at(0.0f, body_top + cabin.y * 0.5f - root_y, -0.04f * l);
  add_box_collider(o, cabin, cabin_at);
  // The glass gets no offset from the root, just like the paint mesh, so both meshes must be
  // modelled around the same origin for the windows to fit.
  auto& windows = engine.create_object("Windows", &o);
  auto& wr = windows.add_component<engine::MeshRenderer>();
  wr.mesh = model.glass;
  wr.set_shared_material(m.car_glass);
  // One rim mesh serves all four wheels. The wheels are only drawn; contact is left to the body
  // and cabin boxes.
  const auto rim = engine::rim_mesh(0, d.wheel_radius, d.wheel_width);
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) {
      auto& wheel = engine.create_object("Wheel", &o);
      // The tyre's outer face stands 0.02 outside the body's side, and the hub is one wheel radius
      // above the ground so the tyre touches it.
      wheel.transform().set_local_position(
          Vec3(sx * (w * 0.5f + 0.02f - d.wheel_width * 0.5f), d.wheel_radius - root_y, sz * d.wheelbase * 0.5f));
      // The same meshes serve both sides, so a half turn makes the wheels on the negative side
      // face outwards too.
      if (sx < 0.0f) wheel.transform().set_local_rotation(heading_rotation(180.0f));
      auto& tyre = wheel.add_component<engine::MeshRenderer>();
      tyre.mesh = model.tyre;
      tyre.set_shared_material(m.tyre);
      auto& hub = engine.create_object("Rim", &wheel);
      auto& hr = hub.add_component<engine::MeshRenderer>();
      hr.mesh = rim;
      hr.set_shared_material(m.rim);
    }
}

void build_fail_zone(Engine& engine, SceneObject& parent, const LevelPiece& p, const LevelMaterials& m) {
  // An unseen trigger over the painted area; the paint covers exactly its footprint.
  auto e = element(p, engine::LevelElementKind::Box, p.height * 0.5f, Vec3(p.size.x, p.height, p.size.y));
  e.tag = "Fail";
  // A trigger reports the car without stopping it. The element itself is hidden, and the children
  // added below are what the player sees.
  e.trigger = true;
  e.visible = false;
  auto& o = engine::build_level_element(engine, e, &parent);
  // The root is at half the zone's height, so this puts the paint 0.012 above the ground whatever
  // that height is.
  const float floor_y = 2.0f * kPaintHeight - p.height * 0.5f;
  const Vec3 flat(p.size.x, 0.0f, p.size.y);
  if (p.style == FailStyle::Hatched) {
    // The hatching is made for this zone's size, so its material cannot be shared between zones as
    // the water's is.
    auto hm = material("fail_hatch", Vec4(1.0f));
    hm->set_texture("_MainTex", hatch_texture(p.size));
    add_part(engine, o, "Hatching", Vec3(0.0f, floor_y, 0.0f), MeshShape::Plane, flat, hm);
    return;
  }
  add_part(engine, o, "Water", Vec3(0.0f, floor_y, 0.0f), MeshShape::Plane, flat, m.water);
  // The hazard edge lies inside the footprint: all that is drawn fails.
  const float edge = std::min(0.3f, 0.25f * std::min(p.size.x, p.size.y));
  // The strips lie 2 mm above the water, since surfaces at the same height would flicker.
  const float hx = p.size.x * 0.5f, hz = p.size.y * 0.5f, y = floor_y + 0.002f;
  auto add_edge = [&](Vec3 at, Vec2 size) {
    auto em = material("hazard_edge", Vec4(1.0f));
    em->set_texture("_MainTex", hazard_texture(size));
    add_part(engine, o, "HazardEdge", at, MeshShape::Plane, Vec3(size.x, 0.0f, size.y), em);
  };
  add_edge(Vec3(0.0f, y, hz - edge * 0.5f), Vec2(p.size.x, edge));
  add_edge(Vec3(0.0f, y, -hz + edge * 0.5f), Vec2(p.size.x, edge));
  // The side strips stop short of the end strips by one edge width at both ends, so the patterned
  // pieces meet at the corners without overlapping.
  add_edge(Vec3(hx - edge * 0.5f, y, 0.0f), Vec2(edge, p.size.y - 2.0f * edge));
  add_edge(Vec3(-hx + edge * 0.5f, y, 0.0f), Vec2(edge, p.size.y - 2.0f * edge));
}

void build_bump(Engine& engine, SceneObject& parent, const LevelPiece& p) {
  // A low hump lying across the lane (x); the element's shape sits on a child, which is
  // the collider's object and so carries the tag too.
  auto e = element(p, engine::LevelElementKind::Bump, p.height * 0.5f, Vec3(p.size.x, p.height, p.size.y));
  e.tag = "hurdle";
  auto& o = engine::build_level_element(engine, e, &parent);
  auto bm = material("speed_bump", Vec4(1.0f), 0.3f);
  bm->set_texture("_MainTex", bump_texture(p.size.x));
  // The renderer is on the child as well as the collider, so the material has to be set here;
  // setting it on the root would leave the bump unpainted.
  for (const auto& child : o.children()) {
    child->set_tag("hurdle");
    use_material(*child, bm);
  }
}

void build_lamp_post(Engine& engine, SceneObject& parent, const LevelPiece& p, const LevelMaterials& m) {
  // A pole on a base plate, an arm reaching over the lot (the piece's heading) with the lamp at
  // its end, its glow, and the pool of light it casts. Arm and lamp are far above any car but
  // collide all the same, as they are drawn.
  constexpr float pole_d = 0.16f, base_h = 0.25f, arm = 1.2f;
  const float h = p.height;
  auto& o = engine::build_level_element(
      engine, element(p, engine::LevelElementKind::Cylinder, h * 0.5f, Vec3(pole_d, h, pole_d)), &parent);
  use_material(o, m.lamp_pole);
  const Vec3 base(p.size.x, base_h, p.size.y), base_at(0.0f, base_h * 0.5f - h * 0.5f, 0.0f);
  add_part(engine, o, "Base", base_at, MeshShape::Box, base, m.lamp_pole);
  add_box_collider(o, base, base_at);
  // The arm runs from the pole's far face, 0.08 behind its axis, to 0.08 past the lamp's middle.
  // The lamp's top, 0.1 below the pole's top, just meets the arm's underside.
  const Vec3 arm_size(0.1f, 0.1f, arm + pole_d), arm_at(0.0f, h * 0.5f - 0.05f, arm * 0.5f);
  add_part(engine, o, "Arm", arm_at, MeshShape::Box, arm_size, m.lamp_pole);
  const Vec3 head(0.34f, 0.12f, 0.5f), head_at(0.0f, h * 0.5f - 0.16f, arm);
  add_part(engine, o, "Lamp", head_at, MeshShape::Box, head, m.lamp_head);
  add_box_collider(o, arm_size, arm_at);
  add_box_collider(o, head, head_at);
  auto& glow = engine.create_object("Glow", &o);
  // Places the glow 0.06 under the lamp's lower face, so the lamp's own box does not swallow it.
  glow.transform().set_local_position(head_at - Vec3(0.0f, 0.12f, 0.0f));
  auto& flare = glow.add_component<engine::Flare>();
  flare.color = Vec3(1.0f, 0.84f, 0.55f);
  flare.size = 1.6f;
  // This has to stay after the solid parts: leaving early drops only the light on the ground, and
  // the colliders are the same with or without graphics.
  if (!m.light_pool->texture("_MainTex")) return;  // nothing is drawn (a headless run)
  // The pool's back edge lies behind the pole, where the lot's wall stands.
  const float back = kLightPoolCentre - arm;
  // With the back edge at -back, the point kLightPoolCentre further on lands at `arm`, so the
  // bright pool's centre is right under the lamp.
  add_part(engine, o, "LightPool", Vec3(0.0f, 3.0f * kPaintHeight - h * 0.5f, kLightPoolSize.y * 0.5f - back),
           MeshShape::Plane, Vec3(kLightPoolSize.x, 0.0f, kLightPoolSize.y), m.light_pool);
}

// Paint only: it is created as a plain object rather than a level element, so it gets no collider
// and nothing can touch it.
void build_line(Engine& engine, SceneObject& parent, const LevelPiece& p, const LevelMaterials& m) {
  auto& o = engine.create_object(p.name, &parent);
  o.transform().set_local_position(Vec3(p.center.x, kPaintHeight, p.center.y));
  o.transform().set_local_rotation(heading_rotation(p.heading));
  add_mesh(o, MeshShape::Plane, Vec3(p.size.x, 0.0f, p.size.y), m.paint);
}

}  // namespace

// Headings are in degrees about the world's up axis, the same axis element() puts a piece's
// heading on.
engine::Quat heading_rotation(float degrees) { return engine::angle_axis_degrees(degrees, engine::kWorldUp); }

// Meant to be made once for a level and handed to every builder. The materials are shared
// pointers, so changing one later changes all the pieces that use it.
LevelMaterials LevelMaterials::make(Theme theme) {
  LevelMaterials m;
  if (theme == Theme::Depot || theme == Theme::Harbour) {
    m.ground = material("lot_concrete", rgb(0xA3A19B) * Vec4(theme_look(theme).asphalt, 1.0f), 0.12f);
    m.ground->set_texture("_MainTex", lot_concrete_texture());
    // The tile is a whole number of slabs long, so the joints still line up where the texture
    // repeats.
    m.ground_tile = static_cast<float>(kLotSlabs) * kLotSlab;
  } else {
    // The theme's tint multiplies the base grey, with its alpha held at 1 so the ground stays
    // opaque.
    m.ground = material("asphalt", rgb(0x6E6F71) * Vec4(theme_look(theme).asphalt, 1.0f), 0.1f);
    m.ground->set_texture("_MainTex", asphalt_texture());
    m.ground_tile = kAsphaltTile;
  }
  m.paint = material("paint", rgb(0xF2F2EE));
  m.concrete = material("concrete", rgb(0x9C9A94));
  m.kerb = material("kerb", rgb(0xB4B2AA));
  m.cone = material("cone", rgb(0xFF7A1A), 0.4f);
  m.cone_band = material("cone_band", rgb(0xF8F8F8), 0.5f);
  m.tyre = material("tyre", rgb(0x222326), 0.1f);
  m.glass = material("glass", rgb(0x2A3440), 0.8f);
  m.car_glass = material("car_glass", Vec4(0.1f, 0.13f, 0.18f, 0.88f), 0.92f);
  m.car_glass->shading = engine::Shading::Glass;
  m.rim = material("rim", rgb(0x8C9096), 0.7f);
  m.rim->metallic = 0.8f;
  m.bay_line = material("bay_line", rgb(0xFFC83D), 0.3f);
  m.bay_floor = material("bay_floor", Vec4(0.16f, 0.6f, 0.32f, 1.0f), 0.3f);
  m.bay_floor->emission_color = Vec3(0.1f, 0.4f, 0.2f);
  m.bay_floor->enable_keyword("_EMISSION");
  m.water = material("water", Vec4(1.0f), 0.9f);
  m.water->set_texture("_MainTex", water_texture());
  m.lamp_pole = material("lamp_pole", rgb(0x4A4F57), 0.4f);
  m.lamp_head = material("lamp_head", rgb(0xFFEFC8));
  // Unlit, so the lamp keeps its full colour however dark the scene around it is.
  m.lamp_head->shading = engine::Shading::Unlit;
  m.light_pool = material("light_pool", Vec4(1.0f));
  // Additive light only brightens what lies below, so the black parts of its texture leave the
  // ground as it was.
  m.light_pool->shading = engine::Shading::Additive;
  m.light_pool->set_texture("_MainTex", light_pool_texture());
  return m;
}

SceneObject& build_ground(Engine& engine, SceneObject& parent, const LevelDefinition& level, const LevelMaterials& m) {
  engine::LevelElement e;
  e.kind = engine::LevelElementKind::Plane;
  e.name = "Ground";
  e.tag = "hurdle";
  e.position = Vec3(level.ground_center.x, 0.0f, level.ground_center.y);
  e.size = Vec3(level.ground_size.x, 0.0f, level.ground_size.y);
  e.friction = 1.0f;
  auto& g = engine::build_level_element(engine, e, &parent);
  // Swaps in a plane of the same size whose texture repeats every `ground_tile` metres; with a
  // tile of zero the element's own mesh stays. A single subdivision is enough for a flat surface.
  if (m.ground_tile > 0.0f)
    if (auto* r = g.get_component<engine::MeshRenderer>())
      r->mesh = std::make_shared<engine::Mesh>(MeshShape::Plane, e.size, 1, m.ground_tile);
  use_material(g, m.ground);
  return g;
}

namespace {

// What the lost panel calls a piece that loses the level; null for a harmless one.
const char* touched_kind_name(const LevelPiece& p) {
  switch (p.kind) {
    case PieceKind::Wall: return "wall";
    case PieceKind::Kerb: return "kerb";
    case PieceKind::Cone: return "cone";
    case PieceKind::ParkedCar: return "parked car";
    case PieceKind::FailZone: return p.style == FailStyle::Water ? "water" : "hatched zone";
    case PieceKind::LampPost: return "lamp post";
    case PieceKind::Bump:
    case PieceKind::Line: return nullptr;
  }
  return nullptr;
}

}  // namespace

SceneObject& build_piece(Engine& engine, SceneObject& parent, const LevelPiece& p, const LevelMaterials& m) {
  // Builders hang their parts on their own root and add just that root to the parent, so the
  // parent gains one child and the new piece is its last. A builder that added a second object to
  // the parent would break the lookup below.
  const size_t before = parent.child_count();
  switch (p.kind) {
    case PieceKind::Wall: build_block(engine, parent, p, m.concrete); break;
    case PieceKind::Kerb: build_block(engine, parent, p, m.kerb); break;
    case PieceKind::Cone: build_cone(engine, parent, p, m); break;
    case PieceKind::ParkedCar: build_parked_car(engine, parent, p, m); break;
    case PieceKind::FailZone: build_fail_zone(engine, parent, p, m); break;
    case PieceKind::Bump: build_bump(engine, parent, p); break;
    case PieceKind::Line: build_line(engine, parent, p, m); break;
    case PieceKind::LampPost: build_lamp_post(engine, parent, p, m); break;
  }
  SceneObject& built = parent.child(parent.child_count() - 1);
  // The count guards against a kind that built nothing, where the last child would be an earlier
  // piece. Bumps and lines have no name and so get no Obstacle.
  if (parent.child_count() > before)
    if (const char* kind = touched_kind_name(p)) built.add_component<game::Obstacle>().kind = kind;
  return built;
}

SceneObject& build_bay(Engine& engine, SceneObject& parent, const BayDefinition& bay, const LevelMaterials& m) {
  auto& b = engine.create_object("Bay", &parent);
  b.transform().set_local_position(Vec3(bay.center.x, 0.0f, bay.center.y));
  b.transform().set_local_rotation(heading_rotation(bay.heading));
  // Everything below is in the bay's own space, with x across and z along it, so the heading is
  // applied once, on the root.
  const float line = 0.12f, hx = bay.size.x * 0.5f, hz = bay.size.y * 0.5f;
  // The floor is smaller by one line width on every side and fills just the inside of the outline:
  // a bay of 2.6 by 7 gets a floor of 2.36 by 6.76.
  auto& floor = add_part(engine, b, "BayFloor", Vec3(0.0f, kPaintHeight, 0.0f), MeshShape::Plane,
                         Vec3(bay.size.x - 2.0f * line, 0.0f, bay.size.y - 2.0f * line), m.bay_floor);
  floor.add_component<BayGlow>();
  // The outline lies inside the painted size.
  const float y = kPaintHeight * 1.5f;
  add_part(engine, b, "BayLine", Vec3(0.0f, y, hz - line * 0.5f), MeshShape::Plane, Vec3(bay.size.x, 0.0f, line),
           m.bay_line);
  add_part(engine, b, "BayLine", Vec3(0.0f, y, -hz + line * 0.5f), MeshShape::Plane, Vec3(bay.size.x, 0.0f, line),
           m.bay_line);
  // The side lines run the full length and cross the end lines at the corners. They share one
  // plain colour and height, so the overlap does not show.
  add_part(engine, b, "BayLine", Vec3(hx - line * 0.5f, y, 0.0f), MeshShape::Plane, Vec3(line, 0.0f, bay.size.y),
           m.bay_line);
  add_part(engine, b, "BayLine", Vec3(-hx + line * 0.5f, y, 0.0f), MeshShape::Plane, Vec3(line, 0.0f, bay.size.y),
           m.bay_line);
  // The unseen box that detects arrival. As a child of the bay it turns with it, and it takes its
  // own trigger size, not the painted one, so the two can be tuned apart. Raised by half its
  // height, it stands on the ground.
  engine::LevelElement finish;
  finish.name = "Finish";
  finish.tag = "Finish";
  finish.position = Vec3(0.0f, kFinishTriggerHeight * 0.5f, 0.0f);
  finish.size = Vec3(bay.trigger_size.x, kFinishTriggerHeight, bay.trigger_size.y);
  finish.trigger = true;
  finish.visible = false;
  engine::build_level_element(engine, finish, &b);
  return b;
}

// A bare marker that holds just a position and heading at ground level; it has no mesh and no
// collider.
SceneObject& build_spawn(Engine& engine, SceneObject& parent, const SpawnDefinition& spawn) {
  auto& s = engine.create_object("_pos", &parent);
  s.transform().set_local_position(Vec3(spawn.position.x, 0.0f, spawn.position.y));
  s.transform().set_local_rotation(heading_rotation(spawn.heading));
  return s;
}

}  // namespace content
