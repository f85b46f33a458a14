/*
 * Turns ImGui's draw lists into OpenGL draws through one small shader program, one vertex array
 * and a pair of buffers refilled for each list. init must succeed first, then upload_font, whose
 * texture id travels through the atlas into the draw commands and comes back in render. There it
 * is compared with font_ to tell the shader whether a texel is glyph coverage or a full colour.
 * All of it, the destructor included, needs the GL context current.
 */
#include "render/ImGuiGl.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <cstddef>
#include <cstdint>

namespace engine {
namespace {

const char* const kVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_projection;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
)";

// The font atlas holds coverage in its one channel (white glyphs and icons); the pictures in
// their own colours lie in a texture of their own, drawn by their own commands. One sample a pixel:
// a second sampler read beside the atlas cost a software renderer 3-4 ms a menu frame.
const char* const kFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform bool u_atlas;
out vec4 o_color;
void main() {
  vec4 t = texture(u_texture, v_uv);
  if (u_atlas) t = vec4(1.0, 1.0, 1.0, t.r);
  o_color = v_color * t;
}
)";

}  // namespace

ImGuiGl::~ImGuiGl() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (font_) glDeleteTextures(1, &font_);
  if (colour_) glDeleteTextures(1, &colour_);
}

// epoxy gives the version as ten times the major plus the minor, so 32 means 3.2, where
// glDrawElementsBaseVertex became core. On OpenGL ES this answers false whatever the version.
bool ImGuiGl::has_base_vertex() { return epoxy_is_desktop_gl() && epoxy_gl_version() >= 32; }

bool ImGuiGl::init(std::string& error) {
  if (!program_.build("ui", kVertex, kFragment, error)) return false;
  proj_ = program_.uniform("u_projection");
  tex_ = program_.uniform("u_texture");
  atlas_ = program_.uniform("u_atlas");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The vertex array records this binding, so it has to be made while vao_ is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
  glEnableVertexAttribArray(2);
  // The colour is four packed bytes; normalizing turns 0..255 into the 0..1 the shader multiplies
  // by.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
  glBindVertexArray(0);
  return true;
}

namespace {

// Creates the texture only when `id` is 0; later calls redefine the same one, so an id already
// handed out stays valid.
void upload_texture(uint32_t& id, GLint internal_format, GLenum format, int w, int h, const void* pixels) {
  if (!id) glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // Rows of one-byte pixels are tightly packed; the default alignment of 4 would skew a picture
  // whose width is not a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, internal_format, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

void ImGuiGl::upload_font(ImFontAtlas& atlas, const ColourPictures& colour) {
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  atlas.GetTexDataAsAlpha8(&pixels, &w, &h);  // a quarter of RGBA's memory, here and in the driver
  upload_texture(font_, GL_R8, GL_RED, w, h, pixels);
  // One transparent white pixel stands in when there are no pictures, so colour_ still names a
  // complete texture.
  const unsigned char clear[4] = {255, 255, 255, 0};
  const bool none = colour.width <= 0 || colour.height <= 0 || colour.rgba.empty();
  upload_texture(colour_, GL_RGBA8, GL_RGBA, none ? 1 : colour.width, none ? 1 : colour.height,
                 none ? clear : colour.rgba.data());
  atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(font_)));
  atlas.ClearTexData();  // the GPU holds the pixels now; glyph metrics stay
}

void ImGuiGl::render(const ImDrawData& data, int width, int height) {
  draw_calls_ = 0;
  if (width <= 0 || height <= 0 || data.CmdListsCount == 0) return;
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has its own factors so that the target's coverage adds up properly: drawing 0.5 over an
  // opaque pixel gives 0.5 + 1 * 0.5 = 1, where the colour factors would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  glViewport(0, 0, width, height);
  program_.use();
  float w = float(width), h = float(height);
  // Column by column, maps pixels counted from the top left to clip space: x 0..w becomes -1..1,
  // and y 0..h becomes 1..-1, which flips the picture for GL's upward y axis.
  const float proj[16] = {2.0f / w, 0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, -1, 0, -1, 1, 0, 1};
  glUniformMatrix4fv(proj_, 1, GL_FALSE, proj);
  glUniform1i(tex_, 0);
  GLuint bound = 0;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  bool base_vertex = has_base_vertex();
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList* list = data.CmdLists[n];
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * sizeof(ImDrawVert),
                 list->VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * sizeof(ImDrawIdx),
                 list->IdxBuffer.Data, GL_STREAM_DRAW);
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      // Callback commands are skipped, not called.
      if (cmd.UserCallback || cmd.ElemCount == 0) continue;
      // Clamped to the framebuffer, and empty rectangles are dropped, because glScissor rejects
      // negative sizes.
      float x0 = std::max(cmd.ClipRect.x, 0.0f), y0 = std::max(cmd.ClipRect.y, 0.0f);
      float x1 = std::min(cmd.ClipRect.z, w), y1 = std::min(cmd.ClipRect.w, h);
      if (x1 <= x0 || y1 <= y0) continue;
      // glScissor counts from the bottom edge, so the rectangle's lower side gives the origin:
      // with h = 720, a clip from y 20 to 120 starts at 600 and is 100 high.
      glScissor(static_cast<GLint>(x0), static_cast<GLint>(h - y1), static_cast<GLsizei>(x1 - x0 + 0.5f),
                static_cast<GLsizei>(y1 - y0 + 0.5f));
      auto tex = static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID()));
      // The first draw always binds, since `bound` starts at 0 and u_atlas still holds an earlier
      // render's value. After that only a change of texture costs a bind.
      if (tex != bound || !draw_calls_) {
        glBindTexture(GL_TEXTURE_2D, tex);
        glUniform1i(atlas_, tex == font_ ? 1 : 0);
        bound = tex;
      }
      // IdxOffset counts indices while GL wants bytes: with 2-byte indices, 300 becomes 600.
      const void* offset = reinterpret_cast<void*>(static_cast<uintptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx)));
      GLenum type = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
      // The base vertex is added to each index, which lets 16-bit indices reach past vertex 65535.
      // Without it VtxOffset is not applied, so lists must be built with offsets of 0; callers ask
      // has_base_vertex beforehand.
      if (base_vertex)
        glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), type, offset,
                                 static_cast<GLint>(cmd.VtxOffset));
      else
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), type, offset);
      ++draw_calls_;
    }
  }
  // A scissor left on would also clip the next glClear. Face culling and the depth test stay off,
  // so later 3D drawing must enable them itself.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace engine
