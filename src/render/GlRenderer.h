// Draws the 3D scene with the preset's settings: the camera with the highest depth, one sun
// with filtered shadows (static casters from a cached map), lit, glass, unlit and additive
// materials in linear light with a filmic tone map, spot lights, the sky dome and fog,
// contact shadows and glowing flares. Visible renderers are grouped by mesh and material
// state and each group is one instanced draw call.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "render/MeshCache.h"
#include "render/RenderQueue.h"
#include "render/RenderSettings.h"
#include "render/ShaderProgram.h"
#include "render/TextureCache.h"

namespace engine {

class Engine;

class GlRenderer {
 public:
  // Uses `textures` for material textures; the context must stay current while this exists.
  explicit GlRenderer(TextureCache& textures);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders (the mesh programs of each new preset when the settings change); false with the reason in `error`.
  bool init(std::string& error);
  // Draws `engine`'s view into framebuffer `target` of width x height pixels, clearing it to the sky.
  void render(const Engine& engine, uint32_t target, int width, int height);
  // The two halves of render: what to draw (the queue, for a view of width x height), then drawing it.
  void prepare(const Engine& engine, int width, int height);
  void draw(uint32_t target, int width, int height);
  // Draw calls issued by the last render (shadow pass included).
  int draw_calls() const { return draw_calls_; }
  // Triangles submitted in the last frame, shadow passes included.
  long triangles() const { return triangles_; }
  // The preset's shadows and lighting extras; takes effect at the next render.
  void set_settings(const RenderSettings& settings);
  const RenderSettings& settings() const { return settings_; }
  // How many mesh program sets stay built (1 unless Auto is timing presets, which keeps the best so
  // far beside the one it times): llvmpipe keeps megabytes for each program. The set of the current
  // settings is built now if it is not, and the least recently used others go.
  void set_program_sets_kept(size_t count);
  const RenderQueue& queue() const { return queue_; }
  MeshCache& meshes() { return meshes_; }
  // The view is flushed in batches of this many triangles: llvmpipe bins all a flush holds
  // before its threads rasterize any of it, so without flushes they wait for the whole view
  // while its binned triangles pile up in memory.
  static constexpr long kFlushTriangles = 8000;
  // On a renderer that draws on the CPU in this process, each flush of a view's batches waits
  // until the one before has been drawn, so that no more than two sit in memory at once.
  void set_bounded_batches(bool on) { bounded_batches_ = on; }
  // A new scene: the next frames tell which mesh programs it needs (see MeshPrograms).
  void scene_loaded();
  // Mesh program sets built and kept.
  size_t program_sets() const { return program_sets_.size(); }
  // Mesh programs built in the current set: without spot lights, with them.
  std::pair<bool, bool> mesh_programs() const {
    return {mesh_ && mesh_->lit_by_spots[0].program.valid(), mesh_ && mesh_->lit_by_spots[1].program.valid()};
  }

 private:
  void ensure_shadow_map();
  bool shadow_pass();
  void draw_casters(const std::vector<DrawGroup*>& groups, const std::vector<size_t>& offsets);
  void draw_groups(bool shadows_drawn);
  void draw_flares();
  void draw_sky();
  void draw_contact_shadows();
  // Builds the mesh program (every shading, by its u_mode) with the features of the current settings.
  bool build_mesh_programs(std::string& error);
  static std::string mesh_features(const RenderSettings& settings);
  struct MeshPrograms;
  // Builds `set`'s program without (0) or with (1) spot lights.
  bool build_mesh_program(MeshPrograms& set, int lit_by_spots, std::string& error);
  // The current set's program without (0) or with (1) spot lights, built if it is not; false
  // (logged once for the spot-lit one) when it cannot be.
  bool ensure_mesh_program(int lit_by_spots);
  // Deletes the current set's program without (0) or with (1) spot lights unless this scene drew with it.
  void drop_unused_program(int lit_by_spots);
  struct MeshUniforms {
    int view_proj, shadow_matrix, normal_offset, mode, shadow_mode, detail, sun_dir, sun_color, sky_up, sky_down,
        zenith, horizon, shadow_texel, camera_pos, fog_color, fog_range, smoothness, metallic, clearcoat, spot_pos,
        spot_dir, spot_color, opaque;
  };
  void set_lighting_uniforms(const MeshUniforms& u, bool shadows_drawn);
  // Counts a draw call of `instances` copies of `index_count` indices, and flushes after every
  // kFlushTriangles.
  void drew(int index_count, size_t instances);
  static constexpr uint64_t kBatchWaitNs = 1'000'000'000;
  long unflushed_triangles_ = 0;
  bool bounded_batches_ = false;
  void* batch_fence_ = nullptr;  // the last batch's fence while batches are bounded
  void end_batches();
  void upload_instances();

  TextureCache& textures_;
  MeshCache meshes_;
  RenderQueue queue_;
  ShaderProgram depth_program_, flare_program_, sky_program_;
  struct MeshProgram {
    ShaderProgram program;
    MeshUniforms u{};
  };
  // One program draws lit, glass, unlit and additive meshes (llvmpipe keeps megabytes a program),
  // without and with spot lights (night scenes pay for them, day scenes do not: the second is
  // built when a scene with spot lights first draws).
  struct MeshPrograms {
    MeshProgram lit_by_spots[2];
    // A scene keeps only the program it draws with: a night scene drops the one without spot
    // lights before it builds its own, a day scene the spot-lit one.
    bool used_since_load[2] = {false, false};
    std::string features;  // the defines the set is built with
    bool spots_failed = false;
  };
  // The sets kept, the one in use first, then the most recently used.
  std::vector<std::unique_ptr<MeshPrograms>> program_sets_;
  size_t sets_kept_ = 1;
  // Deletes the sets beyond sets_kept_ and hands the freed memory back to the system.
  void drop_old_sets();
  MeshPrograms* mesh_ = nullptr;
  bool programs_stale_ = false;
  int depth_view_proj_ = -1;
  struct FlareUniforms {
    int view_proj, camera_pos, camera_right, camera_up;
  } fu_{};
  struct SkyUniforms {
    int inverse_view_proj, zenith, horizon, ground, sun_dir, sun_color, sun_size, cloud_cover, time, alpha;
  } su_{};
  uint32_t sky_vao_ = 0;
  ShaderProgram contact_program_;
  int contact_view_proj_ = -1;
  uint32_t contact_vao_ = 0, contact_vbo_ = 0;
  std::vector<Vec4> contact_staging_;
  RenderSettings settings_;
  uint32_t instance_vbo_ = 0;
  uint32_t flare_vao_ = 0, flare_vbo_ = 0;
  uint32_t shadow_fbo_ = 0, shadow_tex_ = 0;
  int shadow_size_ = 0;
  int wanted_shadow_size_ = 1024;
  float time_ = 0.0f;
  std::vector<InstanceData> staging_;
  std::vector<size_t> offsets_, shadow_offsets_, static_offsets_;
  // The static casters' depth, drawn when they change and copied into the shadow map each frame.
  uint32_t static_fbo_ = 0, static_tex_ = 0;
  bool static_valid_ = false;
  uint32_t target_ = 0;
  int width_ = 0, height_ = 0;
  int draw_calls_ = 0;
  long triangles_ = 0;
};

}  // namespace engine
