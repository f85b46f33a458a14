// A linked GLSL program. Sources are written once without a version line; the
// line for the running context (desktop "#version 330 core" or "#version 300 es")
// is put in front, so every shader also runs on OpenGL ES 3.0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(ShaderProgram&& other) noexcept;
  ShaderProgram& operator=(ShaderProgram&& other) noexcept;
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Compiles and links `vertex` and `fragment` (needs a current context). On failure returns
  // false and sets `error` to "<name> <stage> shader: <compiler log>"; the program stays empty.
  bool build(std::string_view name, std::string_view vertex, std::string_view fragment, std::string& error);
  bool valid() const { return id_ != 0; }
  uint32_t id() const { return id_; }
  // glUseProgram.
  void use() const;
  // The location of a uniform (cached); -1 when the program has none by that name.
  int uniform(const char* name);

  // The version line (and default precision) the sources get on this context.
  static std::string header();

 private:
  void release();
  uint32_t id_ = 0;
  std::unordered_map<std::string, int> uniforms_;
};

}  // namespace engine
