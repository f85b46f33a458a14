/*
 * Turns two GLSL sources without version lines into one linked GL program and owns its id. Both
 * stages pass through compile, which puts the header in front, and the id is stored only once
 * linking succeeds. Cached uniform locations belong to that id and are dropped with it. Destroying
 * or replacing a built program calls GL, so it needs the context too.
 */
#include "render/ShaderProgram.h"

#include <epoxy/gl.h>

#include <vector>

namespace engine {
namespace {

std::string shader_log(GLuint shader) {
  GLint len = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
  // At least one byte is kept, so an empty log still reads as a terminated string.
  std::vector<char> buf(static_cast<size_t>(len > 1 ? len : 1), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(buf.size()), nullptr, buf.data());
  std::string s(buf.data());
  while (!s.empty() && (s.back() == '\n' || s.back() == '\0')) s.pop_back();
  return s.empty() ? "no compiler message" : s;
}

std::string program_log(GLuint program) {
  GLint len = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
  std::vector<char> buf(static_cast<size_t>(len > 1 ? len : 1), '\0');
  glGetProgramInfoLog(program, static_cast<GLsizei>(buf.size()), nullptr, buf.data());
  std::string s(buf.data());
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s.empty() ? "no linker message" : s;
}

// Returns 0 on failure, with the shader deleted and `log` filled; otherwise the caller owns the
// shader.
GLuint compile(GLenum stage, std::string_view source, std::string& log) {
  std::string full = ShaderProgram::header();
  // Restarts line numbering after the header, which is one line on desktop and four on ES, so
  // compiler messages count from the source itself.
  full += "#line 1\n";
  full += source;
  GLuint s = glCreateShader(stage);
  const char* text = full.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = GL_FALSE;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    log = shader_log(s);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

std::string ShaderProgram::header() {
  if (epoxy_is_desktop_gl()) return "#version 330 core\n";
  // ES fragment shaders have no default precision for floats, nor has sampler2DShadow, so sources
  // without their own qualifiers need these lines.
  return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
}

ShaderProgram::~ShaderProgram() { release(); }

// The source's id is zeroed so that only one object deletes the program.
ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept : id_(other.id_), uniforms_(std::move(other.uniforms_)) {
  other.id_ = 0;
}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
  if (this != &other) {
    release();
    id_ = other.id_;
    uniforms_ = std::move(other.uniforms_);
    other.id_ = 0;
  }
  return *this;
}

void ShaderProgram::release() {
  if (id_) glDeleteProgram(id_);
  id_ = 0;
  uniforms_.clear();
}

bool ShaderProgram::build(std::string_view name, std::string_view vertex, std::string_view fragment,
                          std::string& error) {
  // The old program goes before the new one compiles, so a failed rebuild leaves nothing to draw
  // with.
  release();
  std::string log;
  GLuint vs = compile(GL_VERTEX_SHADER, vertex, log);
  if (!vs) {
    error = std::string(name) + " vertex shader: " + log;
    return false;
  }
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, log);
  if (!fs) {
    glDeleteShader(vs);
    error = std::string(name) + " fragment shader: " + log;
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Detached, the shader objects go now: attached, the driver would keep their compiled code
  // (over a megabyte for a mesh shader on llvmpipe) for as long as the program lives.
  glDetachShader(p, vs);
  glDetachShader(p, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = std::string(name) + " program link: " + program_log(p);
    glDeleteProgram(p);
    return false;
  }
  id_ = p;
  return true;
}

void ShaderProgram::use() const { glUseProgram(id_); }

int ShaderProgram::uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  int loc = glGetUniformLocation(id_, name);
  // A result of -1 is cached as well, so a missing name is looked up only once per build.
  uniforms_.emplace(name, loc);
  return loc;
}

}  // namespace engine
