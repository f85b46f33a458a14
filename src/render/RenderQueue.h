// What one frame draws, gathered from the scene without touching the GPU: the
// drawing camera, the sun, the visible renderers grouped by mesh and material
// state (one instanced draw per group), the shadow casters and the flares.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "render/Frustum.h"

namespace engine {

class Engine;
class SceneObject;

// One drawn copy of a mesh; the layout matches the shaders' instance attributes.
struct InstanceData {
  Mat4 model;
  Vec4 color;
  Vec4 emission;  // rgb added light; a unused
};

struct DrawGroup {
  std::shared_ptr<const Mesh> mesh;
  std::shared_ptr<Texture> main_texture;
  std::shared_ptr<Texture> emission_texture;
  std::shared_ptr<Texture> detail_normal;
  Shading shading = Shading::Lit;
  bool blended = false;
  float smoothness = 0.0f;
  float metallic = 0.0f;
  float clearcoat = 0.0f;
  float depth = 0.0f;  // distance of its nearest instance from the camera, metres
  bool far = false;    // drawn with the mesh's coarse copy (MeshCache::get)
  std::vector<InstanceData> instances;
  int last_frame = -1;
};

struct FlareInstance {
  Vec4 position_size;  // world position, metres across
  Vec4 color;          // rgb premultiplied by brightness
};

// The sky and the air, from the scene's SkySettings (colours as authored, sRGB).
struct SkySetup {
  bool present = false;  // false: a flat sky of the camera's clear colour, no fog
  Vec3 zenith{0.32f, 0.55f, 0.9f};
  Vec3 horizon{0.78f, 0.86f, 0.95f};
  Vec3 ground{0.35f, 0.33f, 0.3f};
  float sun_size = 1.0f;
  float cloud_cover = 0.35f;
  float fog_start = 60.0f;
  float fog_end = 350.0f;
  bool night = false;
};

// A cone of light in the world (headlights).
struct SpotSetup {
  Vec3 position{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};
  Vec3 color{1.0f};  // colour times intensity
  float range = 25.0f;
  float cos_angle = 0.8f;
};

// A soft patch under a car on the ground.
struct ContactSetup {
  Vec3 centre{0.0f};        // on the ground
  Vec2 forward{0.0f, 1.0f}; // x, z
  float half_width = 0.9f;
  float half_length = 2.1f;
  float strength = 0.65f;
};

struct ViewSetup {
  bool has_camera = false;
  Vec3 position{0.0f};
  Vec3 forward{0.0f, 0.0f, 1.0f};
  Vec3 right{1.0f, 0.0f, 0.0f};
  Vec3 up{0.0f, 1.0f, 0.0f};
  Vec4 clear_color{0.55f, 0.75f, 0.95f, 1.0f};
  float near_plane = 0.1f;
  float far_plane = 400.0f;
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  Mat4 view_projection{1.0f};
};

struct SunSetup {
  Vec3 direction{-0.35f, -0.85f, 0.4f};  // the way the light travels
  Vec3 color{1.0f, 0.97f, 0.9f};         // colour times intensity
  Vec3 ambient{0.45f, 0.5f, 0.58f};
  bool shadows = true;
  Mat4 shadow_view_projection{1.0f};
  float shadow_extent = 20.0f;  // half width of the shadowed square, metres
};

class RenderQueue {
 public:
  // Tells whether a texture has see-through pixels (it then draws in the blended pass).
  using TranslucencyTest = std::function<bool(const std::shared_ptr<Texture>&)>;

  // Gathers the frame for a view of `aspect` (width / height); `shadow_map_size` in texels snaps
  // the shadow square to whole texels so shadows do not shimmer as the camera moves.
  // `view_height`: the 3D view's height in pixels (how far away a mesh may draw its coarse copy).
  void build(const Engine& engine, float aspect, int shadow_map_size, const TranslucencyTest& translucent,
             int view_height = 720);

  const ViewSetup& view() const { return view_; }
  const SunSetup& sun() const { return sun_; }
  // Opaque groups sorted by state (planes last), then blended and additive groups from far to near.
  const std::vector<DrawGroup*>& groups() const { return ordered_; }
  // Shadow casters in the shadow square that moved since the last frame (or appeared), one group
  // per mesh: drawn every frame over the static casters' cached map.
  const std::vector<DrawGroup*>& shadow_groups() const { return shadow_ordered_; }
  // The casters that stood still, one group per mesh; they need drawing into the cached map only
  // when static_shadows_changed() (the square stepped, one of them moved, came or went).
  const std::vector<DrawGroup*>& static_shadow_groups() const { return static_ordered_; }
  bool static_shadows_changed() const { return static_changed_; }
  const std::vector<FlareInstance>& flares() const { return flares_; }
  const SkySetup& sky() const { return sky_; }
  // The spot lights nearest to the camera, at most kMaxSpots.
  const std::vector<SpotSetup>& spots() const { return spots_; }
  static constexpr size_t kMaxSpots = 4;
  // The contact shadows nearest to the camera, at most kMaxContacts.
  const std::vector<ContactSetup>& contact_shadows() const { return contacts_; }
  static constexpr size_t kMaxContacts = 32;
  // Renderers seen and renderers left out by culling in the last build.
  int renderer_count() const { return renderers_; }
  // A digest of the place of everything drawn: the same from one build to the next while nothing
  // moves (colours may change: a flashing lamp does not count as motion). The camera is not in it.
  uint64_t motion() const { return motion_; }
  // How far, in pixels of a width x height view, the drawn objects appear shifted between the
  // camera's matrix `earlier` and this build's (the most any object's origin moved).
  float view_drift(const Mat4& earlier, int width, int height) const;
  int culled_count() const { return culled_; }

 private:
  struct Key {
    uint64_t mesh;
    const Texture* main;
    const Texture* emission;
    const Texture* detail;
    uint32_t state;  // shading, blending, smoothness, metallic, clear coat
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  void visit(const SceneObject& o, const Mat4& parent);
  void setup_view(float aspect);
  void setup_sun(int shadow_map_size);
  void setup_sky_and_spots();
  void add_renderers(const TranslucencyTest& translucent);
  void digest_motion();
  DrawGroup& group_for(std::unordered_map<Key, std::unique_ptr<DrawGroup>, KeyHash>& map, const Key& key);

  struct Found {
    const void* component;
    Mat4 world;
  };
  std::vector<Found> renderers_found_, flares_found_, spots_found_, contacts_found_;
  const void* camera_ = nullptr;
  const void* light_ = nullptr;
  const void* sky_settings_ = nullptr;
  int camera_depth_ = 0;

  ViewSetup view_;
  SunSetup sun_;
  SkySetup sky_;
  std::vector<SpotSetup> spots_;
  std::vector<ContactSetup> contacts_;
  Frustum view_frustum_, shadow_frustum_;
  void update_static_casters();
  std::unordered_map<Key, std::unique_ptr<DrawGroup>, KeyHash> groups_, shadow_groups_, static_groups_;
  std::vector<DrawGroup*> ordered_, shadow_ordered_, static_ordered_;
  // Each caster's pose at its last frame, and whether the cached map holds it.
  struct CasterState {
    Mat4 world{0.0f};
    uint64_t mesh_key = 0;
    int seen = -1;
    bool still = false;
    bool cached = false;
  };
  std::unordered_map<const void*, CasterState> casters_;
  Mat4 cached_shadow_matrix_{0.0f};
  int cached_count_ = -1;
  int still_count_ = 0;
  bool static_dirty_ = false;
  bool static_changed_ = false;
  std::vector<FlareInstance> flares_;
  int frame_ = 0;
  uint64_t motion_ = 0;
  float pixels_per_metre_at_1m_ = 0.0f;
  int renderers_ = 0;
  int culled_ = 0;
};

}  // namespace engine
