/*
 * Turns the scene tree into sorted, instanced draw lists for one frame. build walks the tree once
 * to collect components, derives the camera's and sun's matrices from them, then culls renderers
 * and gathers them into groups by mesh and look. Shadow casters are split into still and moving
 * ones, so that the still ones' shadow map can be kept between frames. Groups live in maps across
 * frames to reuse their storage, while the ordered lists point into them and are rebuilt each
 * time. The order of the steps in build matters, as each reads what earlier ones stored.
 */
#include "render/RenderQueue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <limits>

#include "engine/Engine.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "render/MeshCache.h"

namespace engine {
namespace {

// In frames, both the interval between clean-ups and the age at which an entry goes. A group last
// used in frame 1 survives frame 600 (1 < 0 is false) and is dropped in frame 1200.
constexpr int kPruneEvery = 600;

// Stands in for renderers without a material; one shared instance, made at first use.
const Material& default_material() {
  static const Material m;
  return m;
}

}  // namespace

// Hashes textures by address. An address may come back with another texture after the first one
// died, but a group refills its fields at its first use in a frame, so stale contents are not
// drawn.
size_t RenderQueue::KeyHash::operator()(const Key& k) const {
  uint64_t h = k.mesh;
  auto mix = [&h](uint64_t v) { h = (h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2))) * 1099511628211ull; };
  mix(reinterpret_cast<uintptr_t>(k.main));
  mix(reinterpret_cast<uintptr_t>(k.emission));
  mix(reinterpret_cast<uintptr_t>(k.detail));
  mix(k.state);
  return static_cast<size_t>(h);
}

void RenderQueue::build(const Engine& engine, float aspect, int shadow_map_size, const TranslucencyTest& translucent,
                        int view_height) {
  // Advancing the counter makes every group's last_frame old, which is how add_renderers knows to
  // reset a group.
  ++frame_;
  // Groups from the last frame give back their meshes and textures so that dead ones can go.
  for (DrawGroup* g : ordered_)
    g->mesh.reset(), g->main_texture.reset(), g->emission_texture.reset(), g->detail_normal.reset();
  for (DrawGroup* g : shadow_ordered_) g->mesh.reset();
  for (DrawGroup* g : static_ordered_) g->mesh.reset();
  ordered_.clear();
  shadow_ordered_.clear();
  static_ordered_.clear();
  still_count_ = 0;
  static_dirty_ = false;
  static_changed_ = false;
  flares_.clear();
  renderers_found_.clear();
  flares_found_.clear();
  spots_found_.clear();
  spots_.clear();
  contacts_found_.clear();
  contacts_.clear();
  camera_ = nullptr;
  light_ = nullptr;
  sky_settings_ = nullptr;
  camera_depth_ = std::numeric_limits<int>::min();
  renderers_ = culled_ = 0;

  engine.for_each_root([this](SceneObject& root) { visit(root, Mat4(1.0f)); });
  // Must precede the sun and the spots, which use the camera's position, direction and frustum.
  setup_view(aspect);
  // projection[1][1] is 1 / tan(half the vertical field of view).
  pixels_per_metre_at_1m_ = 0.5f * float(std::max(view_height, 1)) * view_.projection[1][1];
  setup_sun(shadow_map_size);
  setup_sky_and_spots();
  if (view_.has_camera) add_renderers(translucent);
  // Only after add_renderers are still_count_ and static_dirty_ final for this frame.
  update_static_casters();
  digest_motion();

  // Groups used this frame carry last_frame == frame_, so pruning can't free one that the ordered
  // lists point to.
  if (frame_ % kPruneEvery == 0) {
    for (auto* map : {&groups_, &shadow_groups_, &static_groups_})
      std::erase_if(*map, [this](const auto& kv) { return kv.second->last_frame < frame_ - kPruneEvery; });
    std::erase_if(casters_, [this](const auto& kv) { return kv.second.seen < frame_ - kPruneEvery; });
  }
}

// Two frames with the same digest drew the same instances in the same places, hash collisions
// aside. Colours are not part of it, so a change of colour alone goes unnoticed.
void RenderQueue::digest_motion() {
  // FNV-1a over the bits of every drawn instance's and flare's place.
  uint64_t h = 1469598103934665603ull;
  auto add = [&h](const float* f, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      uint32_t bits;
      // Hashes bits, not values, so even the smallest movement changes the result.
      std::memcpy(&bits, f + i, sizeof bits);
      h = (h ^ bits) * 1099511628211ull;
    }
  };
  for (const DrawGroup* g : ordered_)
    for (const InstanceData& inst : g->instances) add(&inst.model[0][0], 16);
  for (const FlareInstance& f : flares_) add(&f.position_size.x, 4);
  motion_ = h;
}

float RenderQueue::view_drift(const Mat4& earlier, int width, int height) const {
  float most = 0.0f;
  const Vec2 half(0.5f * float(width), 0.5f * float(height));
  for (const DrawGroup* g : ordered_)
    for (const InstanceData& inst : g->instances) {
      const Vec4 p = inst.model[3];
      const Vec4 a = earlier * p, b = view_.view_projection * p;
      if (a.w <= 1e-4f || b.w <= 1e-4f) return std::numeric_limits<float>::max();  // behind the eye: no measure
      most = std::max(most, glm::length((Vec2(a) / a.w - Vec2(b) / b.w) * half));
    }
  return most;
}

// Depth first, handing each child its parent's world matrix. An inactive object ends the walk
// there, so its children are left out too. The lists keep raw component pointers, meant for this
// build only.
void RenderQueue::visit(const SceneObject& o, const Mat4& parent) {
  if (!o.active_in_hierarchy()) return;
  Mat4 world = parent * o.transform().local_matrix();
  for (const auto& c : o.components()) {
    const Component* p = c.get();
    if (!p->alive() || !p->enabled()) continue;
    if (const auto* r = dynamic_cast<const MeshRenderer*>(p)) {
      if (r->mesh) renderers_found_.push_back({r, world});
    } else if (const auto* f = dynamic_cast<const Flare*>(p)) {
      flares_found_.push_back({f, world});
    } else if (const auto* cam = dynamic_cast<const Camera*>(p)) {
      // The highest depth wins and the first visited wins a tie. Testing for null first lets a
      // camera with the lowest possible int as depth be chosen. For Light and SkySettings simply
      // the first found counts.
      if (!camera_ || cam->depth > camera_depth_) {
        camera_ = cam;
        camera_depth_ = cam->depth;
      }
    } else if (const auto* l = dynamic_cast<const Light*>(p)) {
      if (!light_) light_ = l;
    } else if (const auto* sp = dynamic_cast<const SpotLight*>(p)) {
      spots_found_.push_back({sp, world});
    } else if (const auto* cs = dynamic_cast<const ContactShadow*>(p)) {
      contacts_found_.push_back({cs, world});
    } else if (const auto* sk = dynamic_cast<const SkySettings*>(p)) {
      if (!sky_settings_) sky_settings_ = sk;
    }
  }
  for (const auto& child : o.children()) visit(*child, world);
}

void RenderQueue::setup_view(float aspect) {
  view_ = ViewSetup{};
  if (!camera_) return;
  const auto* cam = static_cast<const Camera*>(camera_);
  const Transform& t = cam->transform();
  Quat rot = t.rotation();
  view_.has_camera = true;
  view_.position = t.position();
  view_.forward = rot * kWorldForward;
  view_.right = rot * kWorldRight;
  view_.up = rot * kWorldUp;
  view_.clear_color = cam->clear_color;
  // Near above zero and far at least twice near keep the projection's divisions by near and by far
  // - near finite, whatever the camera is set to.
  view_.near_plane = std::max(cam->near_plane, 1e-3f);
  view_.far_plane = std::max(cam->far_plane, view_.near_plane * 2.0f);
  // Camera space keeps the game's axes (x right, y up, z forward): a left-handed view.
  view_.view = glm::inverse(glm::translate(Mat4(1.0f), view_.position) * glm::mat4_cast(rot));
  // At 0 or 180 degrees the tangent of the half angle is zero or unbounded, and the projection is
  // useless.
  float fov = glm::radians(std::clamp(cam->fov_degrees, 1.0f, 170.0f));
  view_.projection = glm::perspectiveLH_NO(fov, aspect > 0.0f ? aspect : 1.0f, view_.near_plane, view_.far_plane);
  view_.view_projection = view_.projection * view_.view;
  view_frustum_ = Frustum::from_matrix(view_.view_projection);
}

void RenderQueue::setup_sun(int shadow_map_size) {
  sun_ = SunSetup{};
  if (light_) {
    const auto* l = static_cast<const Light*>(light_);
    sun_.direction = l->transform().forward();
    sun_.color = l->color * l->intensity;
    sun_.ambient = l->ambient;
    sun_.shadows = l->shadows;
  }
  sun_.direction = glm::normalize(sun_.direction);
  // Without a camera there is no point to centre the shadowed square on.
  if (!view_.has_camera) {
    sun_.shadows = false;
    return;
  }
  // The shadowed square follows the point the camera looks at, in steps of a quarter of its
  // width (and its size in steps of 4 m), so that between steps the static casters' map stays valid.
  float d = 15.0f;
  // Distance along the view to the ground at y = 0: from 10 m up with forward.y = -0.5 it is 20 m.
  // Looking level or upwards never meets the ground, so 15 m is used.
  if (view_.forward.y < -0.05f) d = std::clamp(view_.position.y / -view_.forward.y, 4.0f, 40.0f);
  Vec3 target = view_.position + view_.forward * d;
  // For d = 20: 20 * 0.9 + 8 = 26, rounded up to 28, times 1.15 gives 32.2 m from the centre to
  // each side. Small changes of d therefore leave the size as it is.
  float extent = std::clamp(std::ceil((d * 0.9f + 8.0f) / 4.0f) * 4.0f, 12.0f, 48.0f) * 1.15f;
  sun_.shadow_extent = extent;
  // lookAt needs an up vector that isn't parallel to the direction, so a sun near the vertical
  // takes another one.
  Vec3 up = std::abs(sun_.direction.y) > 0.99f ? kWorldForward : kWorldUp;
  Mat4 rot = glm::lookAtLH(Vec3(0.0f), sun_.direction, up);
  Vec3 ts = Vec3(rot * Vec4(target, 1.0f));
  (void)shadow_map_size;  // a step is a whole number of texels for any power-of-two size
  const float step = extent / 4.0f;
  // Rounds in the light's own axes, so the map moves by whole texels and shadow edges don't crawl.
  // With an extent of 32.2 the step is 8.05 m, an eighth of the 64.4 m width, or 256 texels of a
  // 2048 map.
  ts = glm::round(ts / step) * step;
  const float back = 120.0f;
  // Puts the target 120 m in front of the light's eye, leaving that much room for tall casters
  // towards the sun; the far plane lies twice the extent behind the target.
  Mat4 light_view = glm::translate(Mat4(1.0f), Vec3(-ts.x, -ts.y, -(ts.z - back))) * rot;
  Mat4 light_proj = glm::orthoLH_NO(-extent, extent, -extent, extent, 0.5f, back + extent * 2.0f);
  sun_.shadow_view_projection = light_proj * light_view;
  shadow_frustum_ = Frustum::from_matrix(sun_.shadow_view_projection);
}

void RenderQueue::setup_sky_and_spots() {
  sky_ = SkySetup{};
  if (const auto* s = static_cast<const SkySettings*>(sky_settings_)) {
    sky_ = {true, s->zenith, s->horizon, s->ground, s->sun_size, std::clamp(s->cloud_cover, 0.0f, 1.0f),
            std::max(s->fog_start, 0.0f), std::max(s->fog_end, s->fog_start + 1.0f), s->night};
  }
  for (const Found& f : spots_found_) {
    const auto* s = static_cast<const SpotLight*>(f.component);
    if (s->intensity <= 0.0f || s->range <= 0.0f) continue;
    Vec3 p(f.world[3]);
    // Too far from what the camera sees to light it.
    if (view_.has_camera && glm::length(p - view_.position) > view_.far_plane * 0.5f + s->range) continue;
    // w = 0 leaves out the translation. A scaled object stretches the vector, hence the division
    // by len below; one scaled to nothing has no direction and is skipped.
    Vec3 dir = Vec3(f.world * Vec4(kWorldForward, 0.0f));
    float len = glm::length(dir);
    if (len < 1e-6f) continue;
    float cos_angle = std::cos(glm::radians(std::clamp(s->angle_degrees, 1.0f, 89.0f)));
    spots_.push_back({p, dir / len, s->color * s->intensity, s->range, cos_angle});
  }
  for (const Found& f : contacts_found_) {
    const auto* c = static_cast<const ContactShadow*>(f.component);
    Vec3 p(f.world[3]);
    Vec3 fw = Vec3(f.world * Vec4(kWorldForward, 0.0f));
    // Only the heading on the ground counts. An object pointing straight up or down has none, so
    // it gets no contact shadow.
    Vec2 flat(fw.x, fw.z);
    float len = glm::length(flat);
    if (c->strength <= 0.0f || len < 1e-4f) continue;
    if (!view_frustum_.intersects_sphere(p, 0.5f * glm::length(c->size) + 0.5f)) continue;
    contacts_.push_back({p, flat / len, 0.5f * c->size.x, 0.5f * c->size.y, std::min(c->strength, 1.0f)});
  }
  if (contacts_.size() > kMaxContacts) {
    Vec3 eye = view_.position;
    // Over the limit the nearest to the eye are kept; at or below it they stay in the order of the
    // walk.
    std::partial_sort(contacts_.begin(), contacts_.begin() + kMaxContacts, contacts_.end(),
                      [eye](const ContactSetup& a, const ContactSetup& b) {
                        return glm::length(a.centre - eye) < glm::length(b.centre - eye);
                      });
    contacts_.resize(kMaxContacts);
  }
  if (spots_.size() > kMaxSpots) {
    Vec3 eye = view_.position;
    std::partial_sort(spots_.begin(), spots_.begin() + kMaxSpots, spots_.end(),
                      [eye](const SpotSetup& a, const SpotSetup& b) {
                        return glm::length(a.position - eye) < glm::length(b.position - eye);
                      });
    spots_.resize(kMaxSpots);
  }
}

// Decides whether the still casters' shadow map must be drawn again: when a caster joined or left
// the still ones, one disappeared, or the sun's matrix changed.
void RenderQueue::update_static_casters() {
  // A cached caster that is gone (destroyed, hidden, out of the square) leaves the counts unequal.
  if (!static_dirty_ && still_count_ == cached_count_ && sun_.shadow_view_projection == cached_shadow_matrix_) return;
  static_changed_ = true;
  cached_shadow_matrix_ = sun_.shadow_view_projection;
  cached_count_ = still_count_;
  // Covers casters not seen this frame as well: their flag falls to false, so on coming back they
  // differ from it and set static_dirty_.
  for (auto& [key, st] : casters_) st.cached = st.seen == frame_ && st.still;
}

// The map owns groups through pointers, so a group's address survives rehashing and the ordered
// lists may keep it.
DrawGroup& RenderQueue::group_for(std::unordered_map<Key, std::unique_ptr<DrawGroup>, KeyHash>& map, const Key& key) {
  auto& slot = map[key];
  if (!slot) slot = std::make_unique<DrawGroup>();
  return *slot;
}

void RenderQueue::add_renderers(const TranslucencyTest& translucent) {
  for (const Found& f : renderers_found_) {
    const auto* r = static_cast<const MeshRenderer*>(f.component);
    ++renderers_;
    const MeshGeometry& geo = r->mesh->geometry();
    if (geo.indices.empty()) continue;
    Vec3 lo, hi;
    transform_bounds(f.world, geo.bounds_min, geo.bounds_max, lo, hi);
    const Material& mat = r->shared_material() ? *r->shared_material() : default_material();
    // The two tests are independent: something outside the view may still throw its shadow into
    // it, so it is skipped only when both fail.
    bool in_view = view_frustum_.intersects_box(lo, hi);
    // Flat planes (ground, decals) would only shade what lies under them: they cast nothing.
    bool caster = r->cast_shadows && sun_.shadows && mat.shading != Shading::Additive &&
                  r->mesh->shape() != MeshShape::Plane && shadow_frustum_.intersects_box(lo, hi);
    if (!in_view) ++culled_;
    if (!in_view && !caster) continue;

    bool emissive = mat.is_keyword_enabled("_EMISSION");
    InstanceData inst{f.world, mat.color, emissive ? Vec4(mat.emission_color, 0.0f) : Vec4(0.0f)};
    if (in_view) {
      std::shared_ptr<Texture> main = mat.texture("_MainTex");
      std::shared_ptr<Texture> glow = emissive ? mat.texture("_EmissionMap") : nullptr;
      std::shared_ptr<Texture> detail = mat.texture("_DetailNormal");
      // Blended draws are sorted by distance later; a translucent texture is enough to need that,
      // even with an opaque colour.
      bool blended = mat.shading == Shading::Additive || mat.shading == Shading::Glass || mat.color.w < 0.999f ||
                     (main && translucent(main));
      // Six bits for 0 to 1: 0.5 becomes 32 of 63. Materials that round to the same levels share a
      // group, which then takes the exact values of its first renderer.
      auto level = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 63.0f)); };
      // Far away a detailed mesh's triangles are smaller than pixels: its coarse copy, whose grid
      // cell (scaled with the mesh) covers under a pixel there, looks the same.
      bool far = false;
      if (geo.indices.size() > MeshCache::kFarCopyTriangles * 3) {
        const float scale = std::max({glm::length(Vec3(f.world[0])), glm::length(Vec3(f.world[1])),
                                      glm::length(Vec3(f.world[2]))});
        // Distance to the sphere round the box, so no part of the mesh is nearer. Zero or less
        // means the eye is inside it, and the full mesh stays.
        const float nearest = glm::length((lo + hi) * 0.5f - view_.position) - glm::length(hi - lo) * 0.5f;
        // With 935 pixels per metre at 1 m, a cell of 0.05 m covers 46.75 / distance pixels, so
        // the coarse copy starts beyond 46.75 m.
        far = nearest > 0.0f && MeshCache::far_cell(geo) * scale * pixels_per_metre_at_1m_ < nearest;
      }
      // Bits 0-1 shading, 2 blended, 3-8 smoothness, 9-14 metallic, 15-20 clearcoat, 21 far. A
      // fifth shading value would run into the blended bit.
      uint32_t state = static_cast<uint32_t>(mat.shading) | (blended ? 4u : 0u) | (level(mat.smoothness) << 3) |
                       (level(mat.metallic) << 9) | (level(mat.clearcoat) << 15) | (far ? 1u << 21 : 0u);
      DrawGroup& g = group_for(groups_, Key{r->mesh->key(), main.get(), glow.get(), detail.get(), state});
      // First use this frame: takes new references and drops the old instances. The textures are
      // moved only now, after the key has read their addresses.
      if (g.last_frame != frame_) {
        g.last_frame = frame_;
        g.mesh = r->mesh;
        g.main_texture = std::move(main);
        g.emission_texture = std::move(glow);
        g.detail_normal = std::move(detail);
        g.shading = mat.shading;
        g.blended = blended;
        g.far = far;
        g.smoothness = std::clamp(mat.smoothness, 0.0f, 1.0f);
        g.metallic = std::clamp(mat.metallic, 0.0f, 1.0f);
        g.clearcoat = std::clamp(mat.clearcoat, 0.0f, 1.0f);
        g.depth = std::numeric_limits<float>::max();
        g.instances.clear();
        ordered_.push_back(&g);
      }
      g.instances.push_back(inst);
      g.depth = std::min(g.depth, glm::length(Vec3(f.world[3]) - view_.position));
    }
    if (caster) {
      CasterState& st = casters_[f.component];
      // Seen for the first time, moved or given another mesh (a car dressed in the shop): drawn
      // every frame until it stands still.
      bool still = st.seen >= 0 && st.world == f.world && st.mesh_key == r->mesh->key();
      st.world = f.world;
      st.mesh_key = r->mesh->key();
      st.seen = frame_;
      st.still = still;
      if (still != st.cached) static_dirty_ = true;
      if (still) ++still_count_;
      auto& map = still ? static_groups_ : shadow_groups_;
      auto& ordered = still ? static_ordered_ : shadow_ordered_;
      // Only the mesh matters for a shadow, so casters with different materials share one group.
      DrawGroup& g = group_for(map, Key{r->mesh->key(), nullptr, nullptr, nullptr, 0});
      if (g.last_frame != frame_) {
        g.last_frame = frame_;
        g.mesh = r->mesh;
        g.instances.clear();
        ordered.push_back(&g);
      }
      g.instances.push_back(inst);
    }
  }

  Vec3 eye = view_.position;
  // Opaque groups first, ordered by state so that neighbours share textures; then blended ones,
  // farthest first, since blending needs what lies behind to be drawn already.
  std::stable_sort(ordered_.begin(), ordered_.end(), [](const DrawGroup* a, const DrawGroup* b) {
    if (a->blended != b->blended) return !a->blended;
    if (a->blended) return a->depth > b->depth;
    // Ground planes last: what stands on them has filled the depth buffer, so most of their pixels are skipped.
    bool pa = a->mesh->shape() == MeshShape::Plane, pb = b->mesh->shape() == MeshShape::Plane;
    if (pa != pb) return pb;
    if (a->shading != b->shading) return a->shading < b->shading;
    if (a->main_texture != b->main_texture) return a->main_texture < b->main_texture;
    if (a->emission_texture != b->emission_texture) return a->emission_texture < b->emission_texture;
    if (a->detail_normal != b->detail_normal) return a->detail_normal < b->detail_normal;
    return a->mesh->key() < b->mesh->key();
  });
  // A blended group's depth is that of its nearest instance; inside the group the instances are
  // ordered far to near as well. Opaque ones need no such order.
  for (DrawGroup* g : ordered_)
    if (g->blended && g->instances.size() > 1)
      std::sort(g->instances.begin(), g->instances.end(), [eye](const InstanceData& a, const InstanceData& b) {
        return glm::length(Vec3(a.model[3]) - eye) > glm::length(Vec3(b.model[3]) - eye);
      });

  for (const Found& f : flares_found_) {
    const auto* fl = static_cast<const Flare*>(f.component);
    Vec3 p(f.world[3]);
    // A flare is tested as a sphere of its size, so it stays while its glow reaches into the view
    // though its centre has left.
    if (fl->size <= 0.0f || fl->brightness <= 0.0f || !view_frustum_.intersects_sphere(p, fl->size)) continue;
    flares_.push_back({Vec4(p, fl->size), Vec4(fl->color * fl->brightness, 1.0f)});
  }
}

}  // namespace engine
