/*
 * Dresses the area outside a level's lot with drawn props only: nothing here adds a collider. A
 * theme-dependent pass drops box, prism, cylinder, sphere and cone descriptions into buckets, one
 * bucket per material, while a seeded generator picks widths, heights and tints. Each non-empty
 * bucket then becomes one scene object whose mesh is built from its list by a callback handed to
 * the mesh. Placement is therefore pure data until the end, and the order of random draws decides
 * the look: an extra draw early on changes what follows it.
 */
#include "content/LevelSurroundings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "content/GeneratedTextures.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"

namespace content {

using engine::Material;
using engine::MeshGeometry;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

constexpr float kPi = 3.14159265358979f;

enum class Solid { Box, Prism, Cylinder, Sphere, Cone };

// One drawn prop: `size` its full extents, standing on `base` (its bottom's middle), turned `yaw`
// degrees about the up axis; its uv runs in metres over `tile`.
struct Prop {
  // The shape decides how `size` is read: a cylinder or cone takes its radii from half of x and z,
  // a sphere is stretched to fill the extents, and a prism narrows to a ridge at full height.
  Solid kind;
  Vec3 base, size;
  float yaw = 0.0f;
  // Metres covered by one repeat of the picture: a 12 m wide box with tile 3 shows it four times
  // across.
  float tile = 1.0f;
};

// A repeatable generator of the level's own (never the game's random numbers).
class Dice {
 public:
  // The shifts in next() would keep a state of zero at zero for good, so the added constant gives
  // seed 0 a usable start.
  explicit Dice(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  float next() {
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    // Shifting right by 40 leaves 24 bits, which a float holds exactly, so the result runs from 0
    // to 16777215/16777216 and never reaches 1. Callers lean on this: next() * 4 cut to an int
    // gives 0 to 3, a valid index into four buckets.
    return static_cast<float>((s_ * 0x2545F4914F6CDD1Dull) >> 40) / static_cast<float>(1ull << 24);
  }
  float range(float lo, float hi) { return lo + (hi - lo) * next(); }

 private:
  uint64_t s_;
};

// Gathers the triangles of many props into one geometry. Triangles are wound counter-clockwise
// seen from outside, in flat faces and round shapes alike, so a new shape must keep to that order.
struct Builder {
  MeshGeometry g;
  void vertex(Vec3 p, Vec3 n, Vec2 uv) { g.vertices.push_back({p, n, uv}); }
  // Adds a quad as two triangles sharing the diagonal a-c. The corners must run counter-clockwise
  // seen from outside, because the flat normal comes from their order. Four fresh vertices are
  // added each time, so neighbouring faces keep a hard edge between them.
  void face(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ua, Vec2 ub, Vec2 uc, Vec2 ud) {
    Vec3 n = glm::cross(b - a, c - a);
    // With a and b on the same spot the first triangle has no area, so the second one supplies the
    // normal.
    if (glm::length(n) < 1e-8f) n = glm::cross(c - a, d - a);
    if (glm::length(n) < 1e-8f) return;  // a prism's ridge
    n = glm::normalize(n);
    const auto at = static_cast<uint32_t>(g.vertices.size());
    vertex(a, n, ua);
    vertex(b, n, ub);
    vertex(c, n, uc);
    vertex(d, n, ud);
    g.indices.insert(g.indices.end(), {at, at + 1, at + 2, at, at + 2, at + 3});
  }
  // Builds the shape around the origin without any turn, then moves just the vertices it added to
  // their place, so earlier props in the same geometry stay where they are.
  void add(const Prop& p) {
    const engine::Quat turn = engine::angle_axis_degrees(p.yaw, engine::kWorldUp);
    const size_t from = g.vertices.size();
    const Vec3 h = p.size * 0.5f;
    const float t = p.tile;
    switch (p.kind) {
      case Solid::Box:
      case Solid::Prism: {
        // Corners of the box centred on the origin; a prism's top ridge runs along z.
        const float top_x = p.kind == Solid::Prism ? 0.0f : h.x;
        // Corners 0 to 3 circle the bottom and 4 to 7 sit above them in the same order. For a
        // prism top_x is 0, so 4 meets 5 and 6 meets 7: the end faces become triangles, the x
        // sides slope, and face() drops the top.
        const Vec3 c[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z},
                           {-top_x, h.y, -h.z}, {top_x, h.y, -h.z}, {top_x, h.y, h.z}, {-top_x, h.y, h.z}};
        auto uv = [&](float a, float b) { return Vec2(a / t, b / t); };
        face(c[3], c[2], c[6], c[7], uv(0, 0), uv(p.size.x, 0), uv(p.size.x, p.size.y), uv(0, p.size.y));   // +z
        face(c[1], c[0], c[4], c[5], uv(0, 0), uv(p.size.x, 0), uv(p.size.x, p.size.y), uv(0, p.size.y));   // -z
        face(c[2], c[1], c[5], c[6], uv(0, 0), uv(p.size.z, 0), uv(p.size.z, p.size.y), uv(0, p.size.y));   // +x
        face(c[0], c[3], c[7], c[4], uv(0, 0), uv(p.size.z, 0), uv(p.size.z, p.size.y), uv(0, p.size.y));   // -x
        face(c[7], c[6], c[5], c[4], uv(0, 0), uv(p.size.x, 0), uv(p.size.x, p.size.z), uv(0, p.size.z));   // top
        face(c[0], c[1], c[2], c[3], uv(0, 0), uv(p.size.x, 0), uv(p.size.x, p.size.z), uv(0, p.size.z));   // bottom
        break;
      }
      // Only the side wall is made, with no end caps. A tree's trunk does not show this at the
      // top: at scale 1 it ends at 2.2 m, while the crown starts at 1.6 m or lower and surrounds
      // it.
      case Solid::Cylinder:
      case Solid::Cone: {
        const int n = 10;
        // A cone's top ring keeps 2% of the radius rather than shrinking to a point, so the upper
        // edge of each side quad still has a width.
        const float top = p.kind == Solid::Cone ? 0.02f : 1.0f;
        for (int i = 0; i < n; ++i) {
          const float a0 = 2.0f * kPi * static_cast<float>(i) / n, a1 = 2.0f * kPi * static_cast<float>(i + 1) / n;
          const Vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
          const Vec3 b0 = d0 * Vec3(h.x, 0, h.z) - Vec3(0, h.y, 0), b1 = d1 * Vec3(h.x, 0, h.z) - Vec3(0, h.y, 0);
          const Vec3 t0 = d0 * Vec3(h.x, 0, h.z) * top + Vec3(0, h.y, 0), t1 = d1 * Vec3(h.x, 0, h.z) * top + Vec3(0, h.y, 0);
          const auto at = static_cast<uint32_t>(g.vertices.size());
          // Tilts the normals upwards by radius over height to match a cone's slope: a crown 2.8 m
          // wide and 5 m tall gets 1.4 / 5 = 0.28. A cylinder's normals stay level.
          const Vec3 lean(0, p.kind == Solid::Cone ? h.x / p.size.y : 0.0f, 0);
          const float u0 = a0 * h.x / t, u1 = a1 * h.x / t;
          vertex(b0, glm::normalize(d0 + lean), Vec2(u0, 0));
          vertex(b1, glm::normalize(d1 + lean), Vec2(u1, 0));
          vertex(t1, glm::normalize(d1 + lean), Vec2(u1, p.size.y / t));
          vertex(t0, glm::normalize(d0 + lean), Vec2(u0, p.size.y / t));
          // The angle runs from +x towards +z, so going up before going along is what makes these
          // triangles face outwards.
          g.indices.insert(g.indices.end(), {at, at + 3, at + 2, at, at + 2, at + 1});
        }
        break;
      }
      // Rings climb from the bottom pole to the top one. Each ring has 11 vertices for 10
      // segments, since the first and last share a position but need u = 0 and u = 1. Unlike the
      // other shapes, the uv spans the picture once and ignores `tile`.
      case Solid::Sphere: {
        const int rings = 6, segs = 10;
        const auto at = static_cast<uint32_t>(g.vertices.size());
        for (int r = 0; r <= rings; ++r)
          for (int s = 0; s <= segs; ++s) {
            const float th = kPi * static_cast<float>(r) / rings, ph = 2.0f * kPi * static_cast<float>(s) / segs;
            const Vec3 d(std::sin(th) * std::cos(ph), -std::cos(th), std::sin(th) * std::sin(ph));
            vertex(d * h, d, Vec2(static_cast<float>(s) / segs, static_cast<float>(r) / rings));
          }
        for (int r = 0; r < rings; ++r)
          for (int s = 0; s < segs; ++s) {
            const uint32_t a = at + static_cast<uint32_t>(r * (segs + 1) + s), b = a + 1,
                           c = a + static_cast<uint32_t>(segs + 1), d = c + 1;
            g.indices.insert(g.indices.end(), {a, c, d, a, d, b});
          }
        break;
      }
    }
    for (size_t i = from; i < g.vertices.size(); ++i) {
      auto& v = g.vertices[i];
      // The turn comes first, while the shape is still centred on the origin. Adding half the
      // height afterwards puts its bottom, not its middle, at `base`.
      v.position = p.base + Vec3(0, h.y, 0) + turn * v.position;
      v.normal = turn * v.normal;
    }
  }
};

// Makes a new material on each call, so a caller may change the result, as the night facades do,
// without touching another bucket's. A null picture leaves the texture slot unset.
std::shared_ptr<Material> material(const char* name, Vec4 colour, std::shared_ptr<engine::Texture> picture,
                                   float smoothness = 0.15f) {
  auto m = std::make_shared<Material>();
  m->name = name;
  m->color = colour;
  m->smoothness = smoothness;
  if (picture) m->set_texture("_MainTex", std::move(picture));
  return m;
}

// Takes 0xRRGGBB and divides each channel by 255, with alpha fixed at 1: 0x5A6A58 gives a red of
// 90 / 255, about 0.35.
Vec4 rgb(int hex) {
  return Vec4(static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
              static_cast<float>(hex & 0xFF) / 255.0f, 1.0f);
}

// The props of one material, merged.
struct Bucket {
  std::shared_ptr<Material> material;
  std::vector<Prop> props;
};

// Hashes the exact bits of each prop's numbers in list order, so moving, resizing or reordering a
// prop changes the key. `tile` is left out; the salt, different for each bucket of a level, keeps
// lists that differ only there apart.
uint64_t key_of(const std::vector<Prop>& props, uint64_t salt) {
  uint64_t h = 14695981039346656037ull ^ salt;
  for (const Prop& p : props) {
    float f[8] = {static_cast<float>(p.kind), p.base.x, p.base.y, p.base.z, p.size.x, p.size.y, p.size.z, p.yaw};
    for (float v : f) {
      uint32_t u;
      std::memcpy(&u, &v, sizeof u);
      h = (h ^ u) * 1099511628211ull;
    }
  }
  return h;
}

// Turns a bucket into one object with one merged mesh. An empty bucket creates nothing, which lets
// the caller pass the buckets of every theme without checking which were filled.
void emit(engine::Engine& engine, engine::SceneObject& parent, const char* name, const Bucket& b, uint64_t salt) {
  if (b.props.empty()) return;
  // The mesh callback holds its own shared copy of the list, because the bucket is a local of the
  // caller and may be gone when the callback runs.
  auto props = std::make_shared<const std::vector<Prop>>(b.props);
  Vec3 lo(1e9f), hi(-1e9f);
  for (const Prop& p : b.props) {
    // Estimates the extents before any geometry exists. Half of x + z is at least half the
    // footprint's diagonal, so it covers a prop at any yaw: a 3 by 4 m box reaches 2.5 m at most
    // and is given 3.5 m.
    lo = glm::min(lo, p.base - Vec3(p.size.x + p.size.z, 0, p.size.x + p.size.z) * 0.5f);
    hi = glm::max(hi, p.base + Vec3(p.size.x + p.size.z, 2.0f * p.size.y, p.size.x + p.size.z) * 0.5f);
  }
  auto& o = engine.create_object(name, &parent);
  auto& r = o.add_component<engine::MeshRenderer>();
  r.mesh = std::make_shared<const engine::Mesh>(
      [props] {
        Builder bld;
        for (const Prop& p : *props) bld.add(p);
        // Starts the bounds inside out so that the first vertex sets both ends. These are the
        // exact bounds, unlike the rough size passed beside the callback.
        bld.g.bounds_min = Vec3(1e9f);
        bld.g.bounds_max = Vec3(-1e9f);
        for (const auto& v : bld.g.vertices) {
          bld.g.bounds_min = glm::min(bld.g.bounds_min, v.position);
          bld.g.bounds_max = glm::max(bld.g.bounds_max, v.position);
        }
        return bld.g;
      },
      hi - lo, key_of(b.props, salt));
  r.set_shared_material(b.material);
}

// The lot's rectangle and a frame round it.
struct Lot {
  Vec2 lo, hi;
  Vec2 centre() const { return (lo + hi) * 0.5f; }
  Vec2 size() const { return hi - lo; }
};

// Walks along each side of the lot, `setback` metres out, calling place(point, outward, along_yaw)
// every `step()` metres.
template <class Step, class Place>
void round_the_lot(const Lot& lot, float setback, Step step, Place place, bool long_sides_only = false) {
  const Vec2 c = lot.centre(), s = lot.size() * 0.5f;
  struct Side {
    Vec2 start, dir, out;
    float length;
    float yaw;
  };
  // Each side runs past the lot's corners by 6 m more than the setback, so the corners are not
  // left open: at a setback of 14 m a row goes 20 m beyond the corner, past the neighbouring row's
  // line at 14 m.
  const float reach = setback + 6.0f;
  const Side sides[4] = {
      {Vec2(c.x - s.x - reach, c.y + s.y + setback), Vec2(1, 0), Vec2(0, 1), 2.0f * (s.x + reach), 0.0f},
      {Vec2(c.x + s.x + reach, c.y - s.y - setback), Vec2(-1, 0), Vec2(0, -1), 2.0f * (s.x + reach), 180.0f},
      {Vec2(c.x + s.x + setback, c.y + s.y + reach), Vec2(0, -1), Vec2(1, 0), 2.0f * (s.y + reach), 90.0f},
      {Vec2(c.x - s.x - setback, c.y - s.y - reach), Vec2(0, 1), Vec2(-1, 0), 2.0f * (s.y + reach), 270.0f},
  };
  const bool x_long = s.x >= s.y;
  for (int i = 0; i < 4; ++i) {
    if (long_sides_only && ((i < 2) != x_long)) continue;
    for (float at = 0.0f; at < sides[i].length;) {
      // The step is also the width of the plot, passed to place() as a fourth argument, and the
      // point is the plot's middle. It must be positive or the loop never ends. The last plot may
      // stick out past the end of the side.
      const float w = step();
      place(sides[i].start + sides[i].dir * (at + w * 0.5f), sides[i].out, sides[i].yaw, w);
      at += w;
    }
  }
}

// Maps a plan point to the world: the plan's y becomes z, and `y` is the height.
Vec3 on_ground(Vec2 p, float y = 0.0f) { return Vec3(p.x, y, p.y); }

// Adds the sky component to the level's root. Fields a theme does not set keep the component's
// defaults, and Theme::Lot uses them throughout.
engine::SkySettings& sky_for(engine::SceneObject& root, Theme theme) {
  auto& sky = root.add_component<engine::SkySettings>();
  switch (theme) {
    case Theme::Lot: break;
    case Theme::Street:
      sky.zenith = Vec3(0.36f, 0.56f, 0.86f), sky.horizon = Vec3(0.8f, 0.85f, 0.9f), sky.cloud_cover = 0.5f;
      break;
    case Theme::Harbour:
      sky.zenith = Vec3(0.26f, 0.52f, 0.92f), sky.horizon = Vec3(0.74f, 0.86f, 0.97f), sky.cloud_cover = 0.25f;
      sky.fog_start = 80.0f, sky.fog_end = 420.0f;
      break;
    case Theme::NightLot:
      sky.zenith = Vec3(0.02f, 0.03f, 0.09f), sky.horizon = Vec3(0.1f, 0.12f, 0.22f), sky.ground = Vec3(0.08f);
      sky.sun_size = 0.6f, sky.cloud_cover = 0.15f, sky.night = true, sky.fog_start = 40.0f, sky.fog_end = 260.0f;
      break;
    case Theme::Depot:
      sky.zenith = Vec3(0.45f, 0.55f, 0.72f), sky.horizon = Vec3(0.9f, 0.84f, 0.74f), sky.cloud_cover = 0.6f;
      sky.ground = Vec3(0.42f, 0.38f, 0.33f), sky.fog_start = 50.0f, sky.fog_end = 300.0f;
      break;
  }
  return sky;
}

}  // namespace

// Fills the buckets in a fixed order, common ground first and then the theme's own props, and
// emits them at the end. Everything hangs under one "Surroundings" object, except the sky, which
// goes on the root itself.
void build_surroundings(engine::Engine& engine, engine::SceneObject& root, const LevelDefinition& level) {
  sky_for(root, level.theme);
  const Lot lot{level.ground_center - level.ground_size * 0.5f, level.ground_center + level.ground_size * 0.5f};
  // Number and theme alone make the seed, so a level looks the same each time it is built, and
  // changing its theme also changes the draws.
  Dice dice(static_cast<uint64_t>(level.number) * 31u + static_cast<uint64_t>(level.theme));
  const bool night = level.theme == Theme::NightLot;
  auto& place = engine.create_object("Surroundings", &root);

  // The ground beyond the lot, a hair below it, to the horizon.
  const bool green = level.theme == Theme::Lot || night;
  Bucket ground{material("land", green ? (night ? rgb(0x5A6A58) : Vec4(1.0f)) : rgb(0xB8B4AC),
                         green ? grass_texture() : concrete_texture()),
                {}};
  // Its top lies at -0.06 + 0.05 = -0.01 m, clear of the lot's surface at 0, so the two do not
  // flicker where they overlap.
  ground.props.push_back({Solid::Box, on_ground(lot.centre(), -0.06f), Vec3(900.0f, 0.05f, 900.0f), 0.0f, 4.0f});
  // A kerb and a pavement round the lot's edge.
  Bucket kerb{material("kerb_edge", rgb(0xB4B2AA), concrete_texture()), {}};
  Bucket pavement{material("pavement", rgb(0xA9A69F), concrete_texture()), {}};
  {
    const Vec2 c = lot.centre(), s = lot.size();
    const float k = 0.3f, pv = 3.0f;
    for (float sign : {-1.0f, 1.0f}) {
      // The strips along x are longer by a kerb's width at both ends and fill the corners, while
      // those along z stop at the lot's own length, so no two overlap. The pavement below shares
      // its corners out the same way.
      kerb.props.push_back({Solid::Box, Vec3(c.x, 0.0f, c.y + sign * (s.y * 0.5f + k * 0.5f)), Vec3(s.x + 2 * k, 0.12f, k), 0, 1});
      kerb.props.push_back({Solid::Box, Vec3(c.x + sign * (s.x * 0.5f + k * 0.5f), 0.0f, c.y), Vec3(k, 0.12f, s.y), 0, 1});
      // The top ends at -0.02 + 0.1 = 0.08 m, 4 cm lower than the kerb's 0.12 m.
      pavement.props.push_back({Solid::Box, Vec3(c.x, -0.02f, c.y + sign * (s.y * 0.5f + k + pv * 0.5f)),
                                Vec3(s.x + 2 * (k + pv), 0.1f, pv), 0, 4});
      pavement.props.push_back({Solid::Box, Vec3(c.x + sign * (s.x * 0.5f + k + pv * 0.5f), -0.02f, c.y),
                                Vec3(pv, 0.1f, s.y + 2 * k), 0, 4});
    }
  }

  const Vec4 wall_tints[3] = {rgb(0xF1E6D2), rgb(0xC98E74), rgb(0xC9CDD2)};
  Bucket walls[3];
  for (int i = 0; i < 3; ++i) {
    walls[i].material = material("facade", wall_tints[i], facade_texture());
    if (night) {
      walls[i].material->color = wall_tints[i] * Vec4(0.55f, 0.55f, 0.6f, 1.0f);
      walls[i].material->set_texture("_EmissionMap", window_glow_texture());
      // The three facade sets glow at strengths 0.6, 0.8 and 1.0, so houses at night are not
      // equally bright.
      walls[i].material->emission_color = Vec3(0.8f, 0.7f, 0.5f) * (0.6f + 0.2f * static_cast<float>(i));
      walls[i].material->enable_keyword("_EMISSION");
    }
  }
  Bucket roofs{material("roofs", rgb(0x5B4A44), nullptr), {}};
  Bucket trunks{material("trunks", rgb(0x6B4E36), nullptr), {}};
  Bucket leaves{material("leaves", night ? rgb(0x2D4A30) : rgb(0x4F8A43), nullptr), {}};
  Bucket metal{material("steelwork", rgb(0xE0A526), nullptr, 0.4f), {}};
  Bucket water{material("sea", rgb(0x2E6FA8), water_texture(), 0.9f), {}};
  const Vec4 box_tints[4] = {rgb(0xB5482E), rgb(0x2F5E9E), rgb(0x3E8A55), rgb(0xD98A2B)};
  Bucket boxes[4];
  for (int i = 0; i < 4; ++i) boxes[i].material = material("containers", box_tints[i], corrugated_texture(), 0.3f);
  Bucket fence{material("fence", rgb(0x7D858C), nullptr, 0.4f), {}};
  Bucket pallets{material("pallets", rgb(0xB08A5A), nullptr), {}};

  // Crown height and size scale together with the trunk, so the two overlap at any scale. One draw
  // picks a round or a pointed crown.
  auto tree = [&](Vec2 at, float scale) {
    trunks.props.push_back({Solid::Cylinder, on_ground(at), Vec3(0.35f, 2.2f, 0.35f) * scale, 0, 1});
    if (dice.next() < 0.5f)
      leaves.props.push_back({Solid::Sphere, on_ground(at, 1.6f * scale), Vec3(3.2f, 3.4f, 3.2f) * scale, 0, 1});
    else
      leaves.props.push_back({Solid::Cone, on_ground(at, 1.2f * scale), Vec3(2.8f, 5.0f, 2.8f) * scale, 0, 1});
  };
  // `at` is the middle of the front wall. The body is pushed outwards by half its depth, so fronts
  // stay on the setback line however deep the houses are.
  auto building = [&](Vec2 at, Vec2 out, float yaw, float width, float depth, float height, bool pitched) {
    const Vec2 centre = at + out * (depth * 0.5f);
    auto& b = walls[static_cast<int>(dice.next() * 3.0f) % 3];
    b.props.push_back({Solid::Box, on_ground(centre), Vec3(width, height, depth), yaw, 3.0f});
    // A prism's ridge runs along its z, so width and depth swap places and the extra 90 degrees
    // lays the ridge along the front. The added 0.6 m makes eaves of 0.3 m on each side.
    if (pitched)
      roofs.props.push_back({Solid::Prism, on_ground(centre, height), Vec3(depth + 0.6f, 2.4f, width + 0.6f), yaw + 90.0f, 2});
    else
      roofs.props.push_back({Solid::Box, on_ground(centre, height), Vec3(width + 0.3f, 0.4f, depth + 0.3f), yaw, 2});
  };

  switch (level.theme) {
    case Theme::Lot:
    case Theme::NightLot:
      // A town's edge: houses set back behind a row of trees.
      round_the_lot(lot, 14.0f, [&] { return dice.range(9.0f, 15.0f); }, [&](Vec2 at, Vec2 out, float yaw, float w) {
        if (dice.next() < 0.8f)
          building(at, out, yaw, w - dice.range(2.0f, 4.0f), dice.range(7.0f, 10.0f), dice.range(4.5f, 7.5f), dice.next() < 0.7f);
        // Six metres in front of the houses' line, so 8 m from the lot. Swapping the components of
        // `out` gives the direction along the side, which shifts the tree by up to 2 m.
        if (dice.next() < 0.7f) tree(at - out * 6.0f + Vec2(out.y, out.x) * dice.range(-2.0f, 2.0f), dice.range(0.8f, 1.2f));
      });
      break;
    case Theme::Street:
      // Terraced facades along the street, taller and close together, trees on the pavement.
      round_the_lot(lot, 10.0f, [&] { return dice.range(7.0f, 12.0f); }, [&](Vec2 at, Vec2 out, float yaw, float w) {
        // The height is a whole number of 3 m facade repeats plus 0.6 m: a draw of 4.7 gives 3 * 4
        // + 0.6 = 12.6 m. Taking 0.2 m off the width leaves a narrow gap between neighbours.
        building(at, out, yaw, w - 0.2f, dice.range(9.0f, 12.0f), 3.0f * std::floor(dice.range(3.0f, 6.0f)) + 0.6f, false);
        if (dice.next() < 0.35f) tree(at - out * 5.5f, 0.8f);
      });
      break;
    case Theme::Harbour: {
      // Water along one long side past a quay edge; containers and cranes on the others.
      const Vec2 c = lot.centre(), s = lot.size() * 0.5f;
      const bool x_long = s.x >= s.y;
      const Vec2 out = x_long ? Vec2(0, 1) : Vec2(1, 0);
      const float edge = (x_long ? s.y : s.x) + 4.5f;
      const Vec2 quay = c + out * edge;
      water.props.push_back({Solid::Box, on_ground(quay + out * 200.0f, -1.2f), x_long ? Vec3(900, 1.0f, 400) : Vec3(400, 1.0f, 900), 0, 8});
      kerb.props.push_back({Solid::Box, on_ground(quay, -0.4f), x_long ? Vec3(900, 0.5f, 0.6f) : Vec3(0.6f, 0.5f, 900), 0, 1});
      for (int k = -1; k <= 1; k += 2) {
        // On the quay, the boom reaching out over the water, nothing over the lot.
        const Vec2 at = quay - out * 1.5f + Vec2(out.y, out.x) * (static_cast<float>(k) * (x_long ? s.x : s.y) * 0.6f);
        for (float side : {-1.0f, 1.0f})
          metal.props.push_back({Solid::Box, on_ground(at + Vec2(out.y, out.x) * side * 3.0f), Vec3(0.8f, 24.0f, 0.8f), 0, 1});
        // The boom is 34 m long and centred 15 m out from the legs, so it spans from 2 m behind
        // them to 32 m ahead. The legs stand 3 m outside the lot, which leaves its inner end 1 m
        // clear of the edge.
        metal.props.push_back({Solid::Box, on_ground(at + out * 15.0f, 22.0f), x_long ? Vec3(1.2f, 1.6f, 34.0f) : Vec3(34.0f, 1.6f, 1.2f), 0, 1});
        metal.props.push_back({Solid::Box, on_ground(at, 21.0f), Vec3(7.0f, 3.0f, 4.0f), 0, 1});
      }
      round_the_lot(lot, 9.0f, [&] { return 6.4f; }, [&](Vec2 at, Vec2 o, float yaw, float) {
        // Side directions are unit axes, so the dot product is 1 on this side and 0 or -1 on the
        // others. Returning here uses up no draws.
        if (glm::dot(o, out) > 0.5f) return;  // the water's side
        const int high = 1 + static_cast<int>(dice.next() * 3.0f);
        for (int level_up = 0; level_up < high; ++level_up)
          for (int row = 0; row < 2; ++row)
            boxes[static_cast<int>(dice.next() * 4.0f) % 4].props.push_back(
                {Solid::Box, on_ground(at + o * (1.4f + 2.6f * static_cast<float>(row)), 2.6f * static_cast<float>(level_up)),
                 Vec3(6.1f, 2.59f, 2.44f), yaw, 2.0f});
      });
      break;
    }
    case Theme::Depot:
      // Warehouses behind a fence with pallets stacked along it.
      round_the_lot(lot, 16.0f, [&] { return dice.range(22.0f, 34.0f); }, [&](Vec2 at, Vec2 out, float yaw, float w) {
        // The index is 1 or 2, so warehouses use just the two middle container tints. The body is
        // 20 m deep and centred 10 m out, which puts its front on the setback line.
        boxes[static_cast<int>(dice.next() * 2.0f) + 1].props.push_back(
            {Solid::Box, on_ground(at + out * 10.0f), Vec3(w - 3.0f, dice.range(7.0f, 10.0f), 20.0f), yaw, 2.0f});
        roofs.props.push_back({Solid::Prism, on_ground(at + out * 10.0f, 8.0f), Vec3(20.5f, 1.5f, w - 2.5f), yaw + 90.0f, 2});
      });
      round_the_lot(lot, 4.0f, [&] { return 3.0f; }, [&](Vec2 at, Vec2 out, float yaw, float) {
        fence.props.push_back({Solid::Box, on_ground(at), Vec3(0.08f, 1.8f, 0.08f), yaw, 1});
        // Rails are as long as the 3 m step, so they meet end to end, with the post in the middle
        // of each section.
        fence.props.push_back({Solid::Box, on_ground(at, 1.6f), Vec3(3.0f, 0.06f, 0.05f), yaw, 1});
        fence.props.push_back({Solid::Box, on_ground(at, 0.8f), Vec3(3.0f, 0.06f, 0.05f), yaw, 1});
        if (dice.next() < 0.3f) {
          // One to four pallets, stacked every 0.15 m at 0.14 m thick, which leaves a 1 cm gap
          // between them.
          const int n = 1 + static_cast<int>(dice.next() * 4.0f);
          for (int k = 0; k < n; ++k)
            pallets.props.push_back({Solid::Box, on_ground(at + out * 2.0f, 0.15f * static_cast<float>(k)), Vec3(1.2f, 0.14f, 0.8f), yaw, 1});
        }
      });
      break;
  }

  // Each level gets 256 salts of its own and uses 17: level 2 starts at 512, so its land gets 513
  // and its pallets 529. The count also rises for empty buckets, so a bucket's salt does not
  // depend on the theme, but reordering these calls changes the keys.
  uint64_t salt = static_cast<uint64_t>(level.number) << 8;
  emit(engine, place, "Land", ground, ++salt);
  emit(engine, place, "Kerbs", kerb, ++salt);
  emit(engine, place, "Pavements", pavement, ++salt);
  for (const Bucket& b : walls) emit(engine, place, "Buildings", b, ++salt);
  emit(engine, place, "Roofs", roofs, ++salt);
  emit(engine, place, "Trunks", trunks, ++salt);
  emit(engine, place, "Trees", leaves, ++salt);
  emit(engine, place, "Cranes", metal, ++salt);
  emit(engine, place, "Water", water, ++salt);
  for (const Bucket& b : boxes) emit(engine, place, "Containers", b, ++salt);
  emit(engine, place, "Fence", fence, ++salt);
  emit(engine, place, "Pallets", pallets, ++salt);
}

}  // namespace content
