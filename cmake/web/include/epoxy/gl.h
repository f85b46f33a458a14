// A page's OpenGL is WebGL2, which is OpenGL ES 3.0 without a loader: the GL calls the window and
// renderers make (through libepoxy on the desktop) come from emscripten's GLES3 header, and
// epoxy's queries answer for it.
#pragma once

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <cstring>

inline bool epoxy_is_desktop_gl() { return false; }
inline int epoxy_gl_version() { return 30; }
inline bool epoxy_has_gl_extension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const char* have = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (have && std::strcmp(have, name) == 0) return true;
  }
  return false;
}
// ES 3.0 has no base vertex; the UI renderer asks (epoxy_gl_version) and never offsets vertices
// here, so only a draw without an offset can reach this.
inline void glDrawElementsBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* indices, GLint base) {
  if (base == 0) glDrawElements(mode, count, type, indices);
}
