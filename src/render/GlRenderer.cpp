/*
 * Draws one view with OpenGL in two steps: prepare() brings shadow maps and shader sets in line
 * with the settings and builds the queue, and draw() turns that queue into GL calls. draw()
 * uploads all instances into one buffer, refreshes the shadow map, then draws meshes, contact
 * shadows, sky and flares. Group lists and their offset lists run in parallel, index by index.
 * static_valid_ ties the steps together: prepare() clears it when the still casters changed, and
 * the upload and the shadow pass both act on it. The GL context must be current throughout.
 */
#include "render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "render/FreedMemory.h"
#include "render/GlTexture.h"
#include "render/SceneShaders.h"

namespace engine {
namespace {

// glm stores matrices by column as GL expects, so no transpose is asked for.
void set_mat4(int loc, const Mat4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m)); }
void set_vec3(int loc, Vec3 v) { glUniform3f(loc, v.x, v.y, v.z); }
// Authored colours are sRGB; the shaders light in linear space (squared, as they decode textures).
Vec3 linear(Vec3 c) { return c * c; }
// The mean of the channels, (0.2, 0.4, 0.6) giving 0.4. The floor keeps a division by it finite
// for black.
float brightness(Vec3 c) { return std::max((c.x + c.y + c.z) / 3.0f, 1e-3f); }

// A square depth texture with its framebuffer, compared on sampling (hardware-filtered shadows).
bool make_depth_target(int size, uint32_t& fbo, uint32_t& tex) {
  // Sixteen bits: half of a 24-bit map in memory (llvmpipe keeps those in 32), and enough for the
  // sun's depth (steps of 3.5 mm over its 230 m at most; the bias is centimetres anyway).
  tex = make_target_texture(GL_DEPTH_COMPONENT16, size, size, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT);
  // Sampling returns the result of comparing the lookup's depth with the stored one: lit when it
  // is less than or equal.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
  // There is no colour attachment, so drawing and reading colour are both switched off; GL 3.3 may
  // otherwise report the framebuffer incomplete.
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return ok;
}

// Zeroes both names, so a second call does nothing and shadow_pass() can tell from a zero
// framebuffer that there is no map.
void free_depth_target(uint32_t& fbo, uint32_t& tex) {
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (tex) glDeleteTextures(1, &tex);
  fbo = tex = 0;
}


}  // namespace

GlRenderer::GlRenderer(TextureCache& textures) : textures_(textures) {}

GlRenderer::~GlRenderer() {
  end_batches();
  if (instance_vbo_) glDeleteBuffers(1, &instance_vbo_);
  if (flare_vbo_) glDeleteBuffers(1, &flare_vbo_);
  if (flare_vao_) glDeleteVertexArrays(1, &flare_vao_);
  if (sky_vao_) glDeleteVertexArrays(1, &sky_vao_);
  if (contact_vao_) glDeleteVertexArrays(1, &contact_vao_);
  if (contact_vbo_) glDeleteBuffers(1, &contact_vbo_);
  free_depth_target(shadow_fbo_, shadow_tex_);
  free_depth_target(static_fbo_, static_tex_);
}

// Builds the programs and the vertex layouts that stay fixed for the renderer's life. Stops at the
// first program that fails, with `error` filled; a shadow map that fails is only logged, since
// drawing goes on without it.
bool GlRenderer::init(std::string& error) {
  using namespace scene_shaders;
  if (!build_mesh_programs(error)) return false;
  if (!flare_program_.build("flare", kFlareVertex, kFlareFragment, error)) return false;
  if (!sky_program_.build("sky", kSkyVertex, kSkyFragment, error)) return false;
  if (!contact_program_.build("contact shadow", kContactVertex, kContactFragment, error)) return false;
  contact_view_proj_ = contact_program_.uniform("u_view_proj");
  glGenVertexArrays(1, &contact_vao_);
  glGenBuffers(1, &contact_vbo_);
  glBindVertexArray(contact_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, contact_vbo_);
  // Two vec4 per contact shadow, 32 bytes apart, at offsets 0 and 16, in the order
  // draw_contact_shadows() writes them. The divisor of 1 moves on once per instance, so the four
  // corners of a strip share them.
  for (GLuint i = 0; i < 2; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, 2 * sizeof(Vec4), reinterpret_cast<void*>(i * sizeof(Vec4)));
    glVertexAttribDivisor(i, 1);
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  // Filled by position, so the order here must match the fields of the uniform struct; the same
  // holds for su_ and for the mesh uniforms.
  fu_ = {flare_program_.uniform("u_view_proj"), flare_program_.uniform("u_camera_pos"),
         flare_program_.uniform("u_camera_right"), flare_program_.uniform("u_camera_up")};
  auto& sp = sky_program_;
  su_ = {sp.uniform("u_inverse_view_proj"), sp.uniform("u_zenith"),    sp.uniform("u_horizon"),
         sp.uniform("u_ground"),            sp.uniform("u_sun_dir"),   sp.uniform("u_sun_color"),
         sp.uniform("u_sun_size"),          sp.uniform("u_cloud_cover"), sp.uniform("u_time"),
         sp.uniform("u_alpha")};
  glUseProgram(0);
  // Stays without attributes: the sky draws three vertices with no buffer, but a core context
  // still wants a vertex array bound.
  glGenVertexArrays(1, &sky_vao_);

  glGenBuffers(1, &instance_vbo_);
  glGenVertexArrays(1, &flare_vao_);
  glGenBuffers(1, &flare_vbo_);
  glBindVertexArray(flare_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, flare_vbo_);
  for (GLuint i = 0; i < 2; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(FlareInstance), reinterpret_cast<void*>(i * sizeof(Vec4)));
    glVertexAttribDivisor(i, 1);
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  ensure_shadow_map();
  return true;
}

// The defines of the mesh programs for the settings `q`.
std::string GlRenderer::mesh_features(const RenderSettings& q) {
  // Shadows become 0 for off, 1 for one sample and 2 for anything softer. The finished text serves
  // twice, as the head of the fragment shader and as the key by which build_mesh_programs() finds
  // a set again, so each setting that changes the shader must appear in it.
  int shadows = q.shadows == ShadowMode::Off ? 0 : q.shadows == ShadowMode::OneSample ? 1 : 2;
  bool rich = q.preset != QualityPreset::Low;
  return "#define SHADOWS " + std::to_string(shadows) + "\n#define DETAIL " + std::to_string(int(q.detail_normals)) +
         "\n#define SPOT_LIGHTS " + std::to_string(int(q.spot_lights)) + "\n#define REFLECTIONS " +
         std::to_string(int(rich)) + "\n#define CLEARCOAT " + std::to_string(int(q.clear_coat)) + "\n#define GLOW " +
         std::to_string(int(q.glow)) + "\n";
}

// Sets how many program sets stay in memory, at least one. Stale programs are built before the
// trimming: that moves the set for the current settings to the front, where drop_old_sets() cannot
// reach it.
void GlRenderer::set_program_sets_kept(size_t count) {
  sets_kept_ = std::max<size_t>(count, 1);
  if (programs_stale_) {
    programs_stale_ = false;
    std::string error;
    if (!build_mesh_programs(error)) log("the preset's shaders failed; drawing with the last ones: " + error);
  }
  drop_old_sets();
}

void GlRenderer::drop_old_sets() {
  if (program_sets_.size() <= sets_kept_) return;
  // The list runs from the last used set to the oldest, so cutting the tail drops the ones unused
  // for longest. With two kept, asking for C when the list is A, B leaves C, A.
  program_sets_.resize(sets_kept_);
  // While Auto times presets one more set follows soon: the memory goes back once it is done.
  if (sets_kept_ == 1) return_freed_memory();
}

// Makes the set for the current settings the active one, from the list if its feature text is
// there, else newly built. On failure the list and mesh_ stay untouched, so drawing can go on with
// the former set.
bool GlRenderer::build_mesh_programs(std::string& error) {
  std::string features = mesh_features(settings_);
  auto it = std::find_if(program_sets_.begin(), program_sets_.end(),
                         [&](const auto& set) { return set->features == features; });
  if (it == program_sets_.end()) {
    auto set = std::make_unique<MeshPrograms>();
    set->features = features;
    // Only the plain program is built here; the set joins the list after that succeeded.
    if (!build_mesh_program(*set, 0, error)) return false;
    program_sets_.insert(program_sets_.begin(), std::move(set));
  } else {
    // Moves the found set to the front and shifts those before it by one: A, B, C with C found
    // becomes C, A, B.
    std::rotate(program_sets_.begin(), it, it + 1);
  }
  // The sets are held by pointer, so mesh_ stays valid while the list shifts, as long as its set
  // is not dropped.
  mesh_ = program_sets_.front().get();
  drop_old_sets();
  return true;
}

// A set's spot-lit program is built when a scene with spot lights first draws with it (a night
// lot, in its unseen warm-up frames): llvmpipe keeps megabytes for each program, and day scenes
// never use it.
bool GlRenderer::build_mesh_program(MeshPrograms& set, int lit_by_spots, std::string& error) {
  using namespace scene_shaders;
  // The array size goes in as a define, 0 for the plain program, so both variants come from one
  // fragment source.
  std::string spots = "#define SPOTS " + std::to_string(lit_by_spots ? static_cast<int>(RenderQueue::kMaxSpots) : 0) + "\n";
  std::string fragment = set.features + spots + kMeshFragment;
  MeshProgram& mp = set.lit_by_spots[lit_by_spots];
  auto& p = mp.program;
  if (!p.build(lit_by_spots ? "spot-lit mesh" : "mesh", kMeshVertex, fragment, error)) return false;
  mp.u = {p.uniform("u_view_proj"),  p.uniform("u_shadow_matrix"), p.uniform("u_normal_offset"), p.uniform("u_mode"),
          p.uniform("u_shadow_mode"), p.uniform("u_detail"),       p.uniform("u_sun_dir"),       p.uniform("u_sun_color"),
          p.uniform("u_sky_up"),     p.uniform("u_sky_down"),      p.uniform("u_zenith"),        p.uniform("u_horizon"),
          p.uniform("u_shadow_texel"), p.uniform("u_camera_pos"),  p.uniform("u_fog_color"),     p.uniform("u_fog_range"),
          p.uniform("u_smoothness"), p.uniform("u_metallic"),      p.uniform("u_clearcoat"),     p.uniform("u_spot_pos"),
          p.uniform("u_spot_dir"),   p.uniform("u_spot_color"),    p.uniform("u_opaque")};
  p.use();
  // Samplers keep their unit for the life of the program, so once is enough. draw_groups() must
  // bind to these same units: 0 main, 1 emission, 2 shadow map, 3 detail.
  glUniform1i(p.uniform("u_main_tex"), 0);
  glUniform1i(p.uniform("u_emission_tex"), 1);
  glUniform1i(p.uniform("u_shadow_map"), 2);
  glUniform1i(p.uniform("u_detail_tex"), 3);
  glUseProgram(0);
  return true;
}

// Clears the marks of each set, so the new scene's first draw can tell which program is left over
// from the scene before.
void GlRenderer::scene_loaded() {
  for (auto& set : program_sets_) set->used_since_load[0] = set->used_since_load[1] = false;
}

// Called for the variant the current draw does not want. A program already used since the scene
// loaded is kept, so a scene whose spot lights come and go does not rebuild it each time.
void GlRenderer::drop_unused_program(int lit_by_spots) {
  MeshProgram& p = mesh_->lit_by_spots[lit_by_spots];
  if (mesh_->used_since_load[lit_by_spots] || !p.program.valid()) return;
  glUseProgram(0);  // a program in use would only be marked for deletion
  p = MeshProgram{};
  return_freed_memory();
}

bool GlRenderer::ensure_mesh_program(int lit_by_spots) {
  if (mesh_->lit_by_spots[lit_by_spots].program.valid()) return true;
  // A failed spot-lit build is remembered per set, so it is neither compiled nor logged again at
  // each draw. draw_groups() then falls back to the plain program.
  if (lit_by_spots && mesh_->spots_failed) return false;
  std::string error;
  if (build_mesh_program(*mesh_, lit_by_spots, error)) return true;
  if (lit_by_spots) {
    log("the spot-lit shaders failed; drawing without spot lights: " + error);
    mesh_->spots_failed = true;
  } else {
    log("the mesh shaders failed; drawing no meshes: " + error);
  }
  return false;
}

// Only notes the wishes and makes no GL call; the shadow map and the programs follow in prepare().
// Setting the same values again costs just a lookup, since the set is found by its features.
void GlRenderer::set_settings(const RenderSettings& settings) {
  settings_ = settings;
  wanted_shadow_size_ = settings.shadows == ShadowMode::Off ? 0 : settings.shadow_map_size;
  programs_stale_ = true;
}

// Brings both depth targets to the wanted size: one keeps the casters that stand still, the other
// is the map the shaders sample. Does nothing while the size is unchanged.
void GlRenderer::ensure_shadow_map() {
  int size = std::clamp(wanted_shadow_size_, 0, 4096);
  if (size == shadow_size_) return;
  free_depth_target(shadow_fbo_, shadow_tex_);
  free_depth_target(static_fbo_, static_tex_);
  // The new texture holds nothing yet, so the still casters must be drawn again.
  static_valid_ = false;
  // Noted before the steps that can fail, so a failure is logged once and not tried again until
  // the size changes. The framebuffer stays 0 meanwhile, which makes shadow_pass() return false.
  shadow_size_ = size;
  if (size == 0) {
    // Its program goes with the map: llvmpipe keeps a megabyte or so for each.
    depth_program_ = ShaderProgram{};
    return;
  }
  std::string error;
  if (!depth_program_.valid() &&
      !depth_program_.build("shadow depth", scene_shaders::kDepthVertex, scene_shaders::kDepthFragment, error)) {
    log("drawing without shadows: " + error);
    return;
  }
  depth_view_proj_ = depth_program_.uniform("u_view_proj");
  if (!make_depth_target(size, shadow_fbo_, shadow_tex_) || !make_depth_target(size, static_fbo_, static_tex_)) {
    log("shadow map framebuffer is incomplete; drawing without shadows");
    // Either both targets exist or neither does; shadow_pass() tests only the first.
    free_depth_target(shadow_fbo_, shadow_tex_);
    free_depth_target(static_fbo_, static_tex_);
  }
}

void GlRenderer::render(const Engine& engine, uint32_t target, int width, int height) {
  prepare(engine, width, height);
  draw(target, width, height);
}

// Everything that must be ready before draw(). The shadow map comes first because the queue is
// built with its size, and the programs come before any drawing so that new settings and shaders
// agree.
void GlRenderer::prepare(const Engine& engine, int width, int height) {
  ensure_shadow_map();
  if (programs_stale_) {
    programs_stale_ = false;
    std::string error;
    if (!build_mesh_programs(error)) log("the preset's shaders failed; drawing with the last ones: " + error);
  }
  // A view of zero height gets a square aspect instead of a division by zero.
  float aspect = height > 0 ? float(width) / float(height) : 1.0f;
  // The queue asks this for each texture whose translucency it needs; get() passes the texture
  // through the cache before translucent() asks about it.
  queue_.build(engine, aspect, std::max(shadow_size_, 1), [this](const std::shared_ptr<Texture>& t) {
    textures_.get(t);
    return textures_.translucent(t.get());
  }, height);
  // Until the next draw: a view shown again from its kept image draws nothing, and the queue's
  // next build no longer reports the change.
  if (queue_.static_shadows_changed()) static_valid_ = false;
}

// Draws the queue of the last prepare() into `target`. The counters start at zero, so they cover
// this view alone, shadow casters included.
void GlRenderer::draw(uint32_t target, int width, int height) {
  draw_calls_ = 0;
  triangles_ = 0;
  unflushed_triangles_ = 0;
  target_ = target;
  width_ = width;
  height_ = height;
  const ViewSetup& view = queue_.view();

  // Before the shadow pass, since casters and visible groups read their instances from the same
  // buffer.
  upload_instances();
  bool shadows = view.has_camera && shadow_pass();

  // The shadow pass leaves its own framebuffer and viewport behind.
  glBindFramebuffer(GL_FRAMEBUFFER, target_);
  glViewport(0, 0, width_, height_);
  // Clearing obeys the write masks, and the sky or the flares may have left depth writes off.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // With the glow on, alpha marks what glows: nothing yet.
  glClearColor(view.clear_color.x, view.clear_color.y, view.clear_color.z, settings_.glow ? 0.0f : 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!view.has_camera) return;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Faces are counter-clockwise seen from outside in world axes; the left-handed view mirrors them.
  glFrontFace(GL_CW);
  // A fixed step for each drawn view, so the sky's time follows the number of draws and not the
  // clock.
  time_ += 1.0f / 60.0f;
  draw_groups(shadows);
  draw_flares();

  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glUseProgram(0);
  end_batches();
}

// Lays the instances of all groups end to end and notes the byte offset where each group starts.
// Groups of 3 and 5 instances start at 0 and 3 instance sizes, and the next at 8.
void GlRenderer::upload_instances() {
  staging_.clear();
  offsets_.clear();
  shadow_offsets_.clear();
  static_offsets_.clear();
  auto add = [this](const std::vector<DrawGroup*>& groups, std::vector<size_t>& offsets) {
    for (const DrawGroup* g : groups) {
      offsets.push_back(staging_.size() * sizeof(InstanceData));
      staging_.insert(staging_.end(), g->instances.begin(), g->instances.end());
    }
  };
  add(queue_.groups(), offsets_);
  add(queue_.shadow_groups(), shadow_offsets_);
  // Skipped while the cached map holds. shadow_pass() reads these offsets under the same test, so
  // static_valid_ must not change between the two.
  if (!static_valid_) add(queue_.static_shadow_groups(), static_offsets_);
  if (staging_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(InstanceData)), staging_.data(),
               GL_STREAM_DRAW);
}

// Books one draw call and hands the work to the driver in batches of about kFlushTriangles. 300
// indices with 20 instances count as 100 * 20 = 2000 triangles.
void GlRenderer::drew(int index_count, size_t instances) {
  ++draw_calls_;
  const long triangles = static_cast<long>(index_count / 3) * static_cast<long>(instances);
  triangles_ += triangles;
  unflushed_triangles_ += triangles;
  if (unflushed_triangles_ < kFlushTriangles) return;
  unflushed_triangles_ = 0;
  if (!bounded_batches_) {
    glFlush();
    return;
  }
  // At most two batches at once: the last one rasterizing, this one binned.
  if (batch_fence_) {
    // The fence marks the end of the batch before, which was flushed when it was set, so no flush
    // flag is needed here. The wait is bounded by kBatchWaitNs, after which drawing goes on
    // anyway.
    glClientWaitSync(static_cast<GLsync>(batch_fence_), 0, kBatchWaitNs);
    glDeleteSync(static_cast<GLsync>(batch_fence_));
  }
  batch_fence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  // Sends the new fence along with its batch; an unflushed fence might never signal.
  glFlush();
}

void GlRenderer::end_batches() {
  if (batch_fence_) glDeleteSync(static_cast<GLsync>(batch_fence_));
  batch_fence_ = nullptr;
}

// `offsets` must come from the upload of these same groups in the same order. Depth alone is
// drawn, so no material is set.
void GlRenderer::draw_casters(const std::vector<DrawGroup*>& groups, const std::vector<size_t>& offsets) {
  for (size_t i = 0; i < groups.size(); ++i) {
    const GpuMesh& m = meshes_.get(*groups[i]->mesh);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);  // a mesh made just now left its own buffer bound
    MeshCache::point_instances(offsets[i], sizeof(InstanceData));
    glDrawElementsInstanced(GL_TRIANGLES, m.index_count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(groups[i]->instances.size()));
    drew(m.index_count, groups[i]->instances.size());
  }
}

// Returns whether the map holds this frame's shadows; on false the shaders are told not to sample
// it. Leaves its framebuffer bound, for draw() to replace.
bool GlRenderer::shadow_pass() {
  const SunSetup& sun = queue_.sun();
  const auto& moving = queue_.shadow_groups();
  const auto& still = queue_.static_shadow_groups();
  if (!sun.shadows || !shadow_fbo_ || (moving.empty() && still.empty())) return false;
  glViewport(0, 0, shadow_size_, shadow_size_);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Both sides cast, so open or thin meshes leave no gaps in their shadow.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth away from the sun, more on steep faces, so lit surfaces do not shadow
  // themselves.
  glPolygonOffset(1.5f, 3.0f);
  depth_program_.use();
  set_mat4(depth_view_proj_, sun.shadow_view_projection);
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  if (!static_valid_) {
    // The casters that stand still, once until they change or the square steps on.
    glBindFramebuffer(GL_FRAMEBUFFER, static_fbo_);
    glClear(GL_DEPTH_BUFFER_BIT);
    draw_casters(still, static_offsets_);
    // Holds until prepare() reports a change or the map is made anew; until then each frame only
    // copies the result.
    static_valid_ = true;
  }
  // The cached map, then what moves over it.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadow_fbo_);
  // The copy overwrites the whole depth, so the sampled map needs no clear. A depth copy demands
  // nearest filtering and equal formats, which both targets get from make_depth_target().
  glBlitFramebuffer(0, 0, shadow_size_, shadow_size_, 0, 0, shadow_size_, shadow_size_, GL_DEPTH_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  draw_casters(moving, shadow_offsets_);
  glDisable(GL_POLYGON_OFFSET_FILL);
  return true;
}

void GlRenderer::set_lighting_uniforms(const MeshUniforms& mu_, bool shadows_drawn) {
  const ViewSetup& view = queue_.view();
  const SunSetup& sun = queue_.sun();
  const SkySetup& sky = queue_.sky();
  set_mat4(mu_.view_proj, view.view_projection);
  // Takes clip space to texture space on each axis: -1 becomes 0, 0 becomes 0.5 and 1 becomes 1.
  // The scale must apply first, hence its place on the right.
  Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
  set_mat4(mu_.shadow_matrix, bias * sun.shadow_view_projection);
  // The world width of one shadow texel: an extent of 50 over 2048 texels gives about 0.049, so
  // the offset is about 0.073. A coarser map thus gets a larger offset.
  float texel_world = 2.0f * sun.shadow_extent / float(std::max(shadow_size_, 1));
  glUniform1f(mu_.normal_offset, texel_world * 1.5f);
  set_vec3(mu_.sun_dir, -sun.direction);
  set_vec3(mu_.sun_color, sun.color);
  // Zero when no map was drawn this frame, even if the program was built with shadows.
  int shadow_mode = !shadows_drawn ? 0 : (settings_.shadows == ShadowMode::Soft ? 2 : 1);
  glUniform1i(mu_.shadow_mode, shadow_mode);
  float texel = 1.0f / float(std::max(shadow_size_, 1));
  glUniform2f(mu_.shadow_texel, texel, texel);
  set_vec3(mu_.camera_pos, view.position);
  // Ambient light: the light's ambient, tinted by the sky above and the ground below.
  Vec3 up = sun.ambient * 1.1f, down = sun.ambient * 0.55f;
  Vec3 zenith = linear(Vec3(view.clear_color)), horizon = zenith;
  if (sky.present) {
    zenith = linear(sky.zenith);
    horizon = linear(sky.horizon);
    // Divides the mean sky colour by its own brightness, so only its hue tints the light, and goes
    // halfway from white towards it. The ground does the same around 0.55, with a weight of 0.6.
    up = sun.ambient * 1.1f * glm::mix(Vec3(1.0f), (zenith + horizon) / (2.0f * brightness((zenith + horizon) * 0.5f)), 0.5f);
    Vec3 g = linear(sky.ground);
    down = sun.ambient * glm::mix(Vec3(0.55f), g / brightness(g) * 0.55f, 0.6f);
  }
  set_vec3(mu_.sky_up, up);
  set_vec3(mu_.sky_down, down);
  set_vec3(mu_.zenith, zenith);
  set_vec3(mu_.horizon, horizon);
  set_vec3(mu_.fog_color, horizon);
  if (sky.present)
    glUniform2f(mu_.fog_range, sky.fog_start, std::min(sky.fog_end, view.far_plane));
  else
    glUniform2f(mu_.fog_range, 0.0f, 0.0f);
  const auto& spots = queue_.spots();
  // Fills all the slots, the unused ones in black, because uniforms keep the last scene's values.
  // The plain program has no such uniform, so its location is -1 and the loop does not start.
  for (int i = 0; i < static_cast<int>(RenderQueue::kMaxSpots) && mu_.spot_pos >= 0; ++i) {
    SpotSetup s = i < static_cast<int>(spots.size()) ? spots[static_cast<size_t>(i)] : SpotSetup{};
    if (i >= static_cast<int>(spots.size())) s.color = Vec3(0.0f);
    glUniform4f(mu_.spot_pos + i, s.position.x, s.position.y, s.position.z, s.range);
    glUniform4f(mu_.spot_dir + i, s.direction.x, s.direction.y, s.direction.z, s.cos_angle);
    set_vec3(mu_.spot_color + i, s.color);
  }
}

// Draws the groups in queue order and puts contact shadows and sky between the opaque and the
// blended ones. GL state and uniforms are tracked in locals and sent only when a group differs
// from the one before.
void GlRenderer::draw_groups(bool shadows_drawn) {
  int lit_by_spots = settings_.spot_lights && !queue_.spots().empty() ? 1 : 0;
  drop_unused_program(1 - lit_by_spots);
  if (!ensure_mesh_program(lit_by_spots)) {
    lit_by_spots = 0;
    if (!ensure_mesh_program(0)) return;
  }
  // Marks the program really used, so after a fallback the plain one is not dropped at the next
  // draw.
  mesh_->used_since_load[lit_by_spots] = true;
  const MeshProgram& program = mesh_->lit_by_spots[lit_by_spots];
  const MeshUniforms* mu = &program.u;
  program.program.use();
  set_lighting_uniforms(*mu, shadows_drawn);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, shadow_tex_);
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);

  enum class Blend { None, Alpha, Add } blend = Blend::None;
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // No group has a mode or flag of -1, so the first one sends them all; the program may still hold
  // values from the last frame.
  int mode = -1, detail_on = -1, opaque_on = -1;
  float smooth = -1.0f, metal = -1.0f, coat = -1.0f;
  uint32_t bound_main = 0, bound_glow = 0, bound_detail = 0;
  bool sky_drawn = false;
  const auto& groups = queue_.groups();
  for (size_t i = 0; i < groups.size(); ++i) {
    const DrawGroup& g = *groups[i];
    if (g.blended && !sky_drawn) {
      // After the opaque groups, so the sky shades only the pixels nothing covers.
      draw_contact_shadows();
      draw_sky();
      sky_drawn = true;
      // The passes above bind their own program, buffer and culling, so the mesh state is put back
      // before the next group.
      program.program.use();
      glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
      glEnable(GL_CULL_FACE);
      mode = -1;  // the next group sets the culling its mode wants
    }
    // Additive shading wins over the blended flag, so such a group never gets alpha blending.
    Blend want = g.shading == Shading::Additive ? Blend::Add : (g.blended ? Blend::Alpha : Blend::None);
    if (want != blend) {
      blend = want;
      if (blend == Blend::None) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
      } else {
        glEnable(GL_BLEND);
        // Blended surfaces are tested against depth but do not write it, so they do not hide one
        // another.
        glDepthMask(GL_FALSE);
        if (blend == Blend::Add)
          glBlendFunc(GL_ONE, GL_ONE);
        else
          glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);  // alpha keeps the glow
      }
    }
    const bool glass = g.shading == Shading::Glass;
    int m = glass ? 3 : g.shading == Shading::Additive ? 2 : g.shading == Shading::Lit ? 0 : 1;
    if (m != mode) {
      glUniform1i(mu->mode, mode = m);
      // Glass shows its inner faces too (a window seen through the car).
      if (glass) glDisable(GL_CULL_FACE); else glEnable(GL_CULL_FACE);
    }
    int opaque = g.blended ? 0 : 1;
    if (opaque != opaque_on) glUniform1i(mu->opaque, opaque_on = opaque);
    if (g.smoothness != smooth) glUniform1f(mu->smoothness, smooth = g.smoothness);
    if (g.metallic != metal) glUniform1f(mu->metallic, metal = g.metallic);
    // With the setting off the group's own value is ignored, and the uniform stays at 0.
    float c = settings_.clear_coat ? g.clearcoat : 0.0f;
    if (c != coat) glUniform1f(mu->clearcoat, coat = c);
    int d = settings_.detail_normals && g.detail_normal ? 1 : 0;
    if (d != detail_on) glUniform1i(mu->detail, detail_on = d);
    if (d) {
      uint32_t dt = textures_.get(g.detail_normal);
      if (dt != bound_detail) {
        glActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_2D, bound_detail = dt);
      }
    }
    uint32_t main = textures_.get(g.main_texture), glow = textures_.get(g.emission_texture);
    if (main != bound_main) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, bound_main = main);
    }
    if (glow != bound_glow) {
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, bound_glow = glow);
    }
    const GpuMesh& gm = meshes_.get(*g.mesh, g.far);
    glBindVertexArray(gm.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    // The instance attributes belong to the mesh's vertex array, which other groups and the shadow
    // pass share, so they are pointed at this group's offset before each draw.
    MeshCache::point_instances(offsets_[i], sizeof(InstanceData));
    glDrawElementsInstanced(GL_TRIANGLES, gm.index_count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(g.instances.size()));
    drew(gm.index_count, g.instances.size());
  }
  // No blended group came up, so both passes are still due; this also covers an empty queue.
  if (!sky_drawn) {
    draw_contact_shadows();
    draw_sky();
  }
  glActiveTexture(GL_TEXTURE0);
}

// Darkens the ground under objects with one instanced quad each. Runs after the opaque groups, as
// it multiplies colours already there, and before the sky.
void GlRenderer::draw_contact_shadows() {
  const auto& contacts = queue_.contact_shadows();
  if (contacts.empty()) return;
  contact_staging_.clear();
  for (const ContactSetup& c : contacts) {
    contact_staging_.push_back(Vec4(c.centre, c.strength));
    contact_staging_.push_back(Vec4(c.forward.x, c.forward.y, c.half_width, c.half_length));
  }
  contact_program_.use();
  set_mat4(contact_view_proj_, queue_.view().view_projection);
  glBindVertexArray(contact_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, contact_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(contact_staging_.size() * sizeof(Vec4)),
               contact_staging_.data(), GL_STREAM_DRAW);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ZERO, GL_SRC_COLOR);  // multiplies what the ground drew
  glDepthMask(GL_FALSE);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(contacts.size()));
  // Counted by hand: these small passes skip drew(), so their triangles appear in no total.
  ++draw_calls_;
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void GlRenderer::draw_sky() {
  const SkySetup& sky = queue_.sky();
  if (!sky.present) return;  // the clear colour is the sky
  const ViewSetup& view = queue_.view();
  const SunSetup& sun = queue_.sun();
  sky_program_.use();
  // Lets the shader turn a screen position back into a direction in the world.
  set_mat4(su_.inverse_view_proj, glm::inverse(view.view_projection));
  set_vec3(su_.zenith, linear(sky.zenith));
  set_vec3(su_.horizon, linear(sky.horizon));
  set_vec3(su_.ground, linear(sky.ground));
  set_vec3(su_.sun_dir, -sun.direction);
  set_vec3(su_.sun_color, sun.color);
  glUniform1f(su_.sun_size, sky.sun_size);
  glUniform1f(su_.cloud_cover, settings_.clouds ? sky.cloud_cover : 0.0f);
  glUniform1f(su_.time, time_);
  // With the glow on, alpha 0 keeps the sky from being marked as glowing.
  glUniform1f(su_.alpha, settings_.glow ? 0.0f : 1.0f);
  glBindVertexArray(sky_vao_);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  // Cleared depth is 1, so a sky lying exactly at the far plane passes only with less-or-equal.
  glDepthFunc(GL_LEQUAL);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++draw_calls_;
}

// Draws last, adding light on top of everything. The depth test set in draw() stays on, so nearer
// surfaces hide flares, and draw() resets the blending and depth writes left behind here.
void GlRenderer::draw_flares() {
  const auto& flares = queue_.flares();
  if (flares.empty()) return;
  const ViewSetup& view = queue_.view();
  flare_program_.use();
  set_mat4(fu_.view_proj, view.view_projection);
  set_vec3(fu_.camera_pos, view.position);
  // The camera's axes let the shader spread each quad facing the viewer.
  set_vec3(fu_.camera_right, view.right);
  set_vec3(fu_.camera_up, view.up);
  glBindVertexArray(flare_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, flare_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flares.size() * sizeof(FlareInstance)), flares.data(),
               GL_STREAM_DRAW);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glDepthMask(GL_FALSE);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(flares.size()));
  ++draw_calls_;
}

}  // namespace engine
