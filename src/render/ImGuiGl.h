// Draws ImGui draw data (our UI's triangles) with OpenGL into the bound framebuffer.
// ImGui is used only for its draw lists and font rasteriser, not for its windows.
#pragma once

#include <cstdint>
#include <string>

#include "render/FontSet.h"
#include "render/ShaderProgram.h"

struct ImDrawData;
struct ImFontAtlas;

namespace engine {

class ImGuiGl {
 public:
  ImGuiGl() = default;
  ~ImGuiGl();
  ImGuiGl(const ImGuiGl&) = delete;
  ImGuiGl& operator=(const ImGuiGl&) = delete;

  // Compiles the shader and creates the buffers; false with the reason in `error`.
  bool init(std::string& error);
  // Uploads the atlas' one channel as the font texture, and the pictures in their own colours
  // beside it, stores the font texture's id in the atlas and drops the atlas' pixels.
  void upload_font(ImFontAtlas& atlas, const ColourPictures& colour);
  // Draws `data` over a framebuffer of width x height pixels.
  void render(const ImDrawData& data, int width, int height);
  // Draw calls issued by the last render.
  int draw_calls() const { return draw_calls_; }
  // The texture of the pictures in their own colours (0 before the first upload).
  uint32_t colour_pictures() const { return colour_; }
  // Whether draw lists may exceed 65536 vertices (base-vertex draws are available).
  static bool has_base_vertex();

 private:
  ShaderProgram program_;
  int proj_ = -1, tex_ = -1, atlas_ = -1;
  uint32_t vao_ = 0, vbo_ = 0, ibo_ = 0, font_ = 0, colour_ = 0;
  int draw_calls_ = 0;
};

}  // namespace engine
