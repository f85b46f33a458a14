/*
 * Draws an offscreen scene texture into a target framebuffer, adding a blurred glow and edge
 * smoothing on request. Data runs from the scene through the pick shader into the first small
 * buffer, across to the second and back for the two blur directions, and then into the composite,
 * which reads scene and glow together. The two small buffers outlive a draw and are rebuilt when
 * the scene size calls for others. init must succeed before the first draw, as it makes the
 * programs, the uniform locations and the vertex array that draw relies on.
 */
#include "render/PostPass.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace engine {
namespace {

// One triangle made from gl_VertexID alone: ids 0, 1 and 2 give p = (0,0), (2,0) and (0,2), so
// corners (-1,-1), (3,-1) and (-1,3). The part inside the screen has v_uv from 0 to 1, with no
// diagonal seam as two triangles would have.
const char* const kFullScreenVertex = R"(
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// What glows, at a quarter of the size: four filtered taps cover a 4x4 block of the scene.
const char* const kPickFragment = R"(
in vec2 v_uv;
uniform sampler2D u_scene;
uniform vec2 u_texel;  // of the scene
out vec4 o_color;
void main() {
  vec4 a = texture(u_scene, v_uv + vec2(-u_texel.x, -u_texel.y));
  vec4 b = texture(u_scene, v_uv + vec2(u_texel.x, -u_texel.y));
  vec4 c = texture(u_scene, v_uv + vec2(-u_texel.x, u_texel.y));
  vec4 d = texture(u_scene, v_uv + vec2(u_texel.x, u_texel.y));
  o_color = vec4((a.rgb * a.a + b.rgb * b.a + c.rgb * c.a + d.rgb * d.a) * 0.25, 1.0);
}
)";

// A nine-texel Gaussian along one axis in five filtered taps.
const char* const kBlurFragment = R"(
in vec2 v_uv;
uniform sampler2D u_image;
uniform vec2 u_texel;
uniform vec2 u_step;  // (1, 0) or (0, 1)
out vec4 o_color;
void main() {
  vec2 o1 = u_step * u_texel * 1.3846, o2 = u_step * u_texel * 3.2308;
  vec3 sum = texture(u_image, v_uv).rgb * 0.2270;
  sum += (texture(u_image, v_uv + o1).rgb + texture(u_image, v_uv - o1).rgb) * 0.3162;
  sum += (texture(u_image, v_uv + o2).rgb + texture(u_image, v_uv - o2).rgb) * 0.0703;
  o_color = vec4(sum, 1.0);
}
)";

// The scene scaled to the window, FXAA along its edges when asked, the glow added.
const char* const kCompositeFragment = R"(
in vec2 v_uv;
uniform sampler2D u_scene;
uniform sampler2D u_glow;
uniform vec2 u_texel;  // of the scene
uniform bool u_glow_on;
uniform bool u_fxaa;
out vec4 o_color;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec3 rgb = texture(u_scene, v_uv).rgb;
  if (u_fxaa) {
    float nw = luma(texture(u_scene, v_uv + vec2(-1.0, -1.0) * u_texel).rgb);
    float ne = luma(texture(u_scene, v_uv + vec2(1.0, -1.0) * u_texel).rgb);
    float sw = luma(texture(u_scene, v_uv + vec2(-1.0, 1.0) * u_texel).rgb);
    float se = luma(texture(u_scene, v_uv + vec2(1.0, 1.0) * u_texel).rgb);
    float m = luma(rgb);
    float lo = min(m, min(min(nw, ne), min(sw, se))), hi = max(m, max(max(nw, ne), max(sw, se)));
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    float k = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * k, vec2(-8.0), vec2(8.0)) * u_texel;
    vec3 a = 0.5 * (texture(u_scene, v_uv + dir * (1.0 / 3.0 - 0.5)).rgb + texture(u_scene, v_uv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(u_scene, v_uv - dir * 0.5).rgb + texture(u_scene, v_uv + dir * 0.5).rgb);
    float lb = luma(b);
    rgb = (lb < lo || lb > hi) ? a : b;
  }
  if (u_glow_on) rgb += texture(u_glow, v_uv).rgb * 1.3;
  o_color = vec4(rgb, 1.0);
}
)";

}  // namespace

// Deletes GL objects, so the context that made them must still be current here. vao_ is zero when
// init never ran or stopped at a shader that did not build.
PostPass::~PostPass() {
  release_buffers();
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Stops at the first program that fails to build, leaving its message in `error`.
bool PostPass::init(std::string& error) {
  if (!pick_.build("glow pick", kFullScreenVertex, kPickFragment, error)) return false;
  if (!blur_.build("glow blur", kFullScreenVertex, kBlurFragment, error)) return false;
  if (!composite_.build("composite", kFullScreenVertex, kCompositeFragment, error)) return false;
  pick_texel_ = pick_.uniform("u_texel");
  blur_texel_ = blur_.uniform("u_texel");
  blur_step_ = blur_.uniform("u_step");
  comp_texel_ = composite_.uniform("u_texel");
  comp_glow_on_ = composite_.uniform("u_glow_on");
  comp_fxaa_ = composite_.uniform("u_fxaa");
  // glUniform1i writes to the program in use, hence use() before each group. Sampler units stay
  // with the program, so they are set once here: unit 0 for the scene or the image to blur, unit 1
  // for the glow.
  composite_.use();
  glUniform1i(composite_.uniform("u_scene"), 0);
  glUniform1i(composite_.uniform("u_glow"), 1);
  pick_.use();
  glUniform1i(pick_.uniform("u_scene"), 0);
  blur_.use();
  glUniform1i(blur_.uniform("u_image"), 0);
  glUseProgram(0);
  // Holds no attributes, but a core profile context refuses to draw without a vertex array bound.
  glGenVertexArrays(1, &vao_);
  return true;
}

// Zeroes handles and size, so a second call does nothing and the next ensure_glow_buffers builds
// from scratch.
void PostPass::release_buffers() {
  for (int i = 0; i < 2; ++i) {
    if (fbo_[i]) glDeleteFramebuffers(1, &fbo_[i]);
    if (tex_[i]) glDeleteTextures(1, &tex_[i]);
    fbo_[i] = tex_[i] = 0;
  }
  glow_w_ = glow_h_ = 0;
}

// Keeps the pair while the size stays the same, otherwise replaces both. It binds textures on the
// active unit and leaves framebuffer 0 bound, so draw calls it before binding its own targets.
bool PostPass::ensure_glow_buffers(int w, int h) {
  if (fbo_[0] && w == glow_w_ && h == glow_h_) return true;
  release_buffers();
  for (int i = 0; i < 2; ++i) {
    glGenTextures(1, &tex_[i]);
    glBindTexture(GL_TEXTURE_2D, tex_[i]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The blur reaches over three texels past the border; clamping keeps the glow of one edge from
    // wrapping round to the opposite one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo_[i]);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex_[i], 0);
    // On failure both buffers go, including a first one that was complete, so that fbo_[0] being
    // set means the whole pair is usable.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      release_buffers();
      return false;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glow_w_ = w;
  glow_h_ = h;
  return true;
}

// Leaves depth test, blending and culling off and `destination` bound, so whoever draws next must
// set what it needs.
void PostPass::draw(uint32_t scene, int sw, int sh, uint32_t destination, int dw, int dh, bool glow, bool fxaa) {
  draw_calls_ = 0;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glBindVertexArray(vao_);
  glActiveTexture(GL_TEXTURE0);
  // A 1280x720 scene gives 320x180 buffers; max keeps a scene under four pixels wide or high from
  // asking for a size of zero.
  const int gw = std::max(1, sw / 4), gh = std::max(1, sh / 4);
  // When the buffers can't be made the picture is still drawn, only without glow, and the next
  // draw tries again.
  glow = glow && ensure_glow_buffers(gw, gh);
  if (glow) {
    glViewport(0, 0, gw, gh);
    pick_.use();
    glUniform2f(pick_texel_, 1.0f / float(sw), 1.0f / float(sh));
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_[0]);
    glBindTexture(GL_TEXTURE_2D, scene);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    blur_.use();
    glUniform2f(blur_texel_, 1.0f / float(gw), 1.0f / float(gh));
    for (int pass = 0; pass < 2; ++pass) {
      // Pass 0 blurs along x from tex_[0] into fbo_[1], pass 1 along y from tex_[1] back into
      // fbo_[0]. No pass reads the texture it writes, and the result ends in tex_[0], where the
      // composite looks for it.
      glUniform2f(blur_step_, pass == 0 ? 1.0f : 0.0f, pass == 0 ? 0.0f : 1.0f);
      glBindFramebuffer(GL_FRAMEBUFFER, fbo_[1 - pass]);
      glBindTexture(GL_TEXTURE_2D, tex_[pass]);
      glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    draw_calls_ += 3;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, destination);
  glViewport(0, 0, dw, dh);
  composite_.use();
  glUniform2f(comp_texel_, 1.0f / float(sw), 1.0f / float(sh));
  glUniform1i(comp_glow_on_, glow ? 1 : 0);
  glUniform1i(comp_fxaa_, fxaa ? 1 : 0);
  glBindTexture(GL_TEXTURE_2D, scene);
  if (glow) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, tex_[0]);
    // Back to unit 0, so that later binds don't land on the glow's unit.
    glActiveTexture(GL_TEXTURE0);
  }
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++draw_calls_;
  // glClear obeys the depth mask too: left off, the next depth clear would do nothing.
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace engine
