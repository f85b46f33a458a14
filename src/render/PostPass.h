// The pass from the offscreen 3D image to the window when the preset asks for more than a
// filtered copy: a glow round emissive lamps, siren lenses and flares (high: the scene's
// alpha marks what glows; it is picked out at a quarter of the size, blurred there and added),
// and FXAA (medium on a GPU). One full-screen draw into the window plus three small ones.
#pragma once

#include <cstdint>
#include <string>

#include "render/ShaderProgram.h"

namespace engine {

class PostPass {
 public:
  PostPass() = default;
  ~PostPass();
  PostPass(const PostPass&) = delete;
  PostPass& operator=(const PostPass&) = delete;

  bool init(std::string& error);
  // Draws `scene` (a texture of sw x sh) into framebuffer `destination` of dw x dh pixels.
  void draw(uint32_t scene, int sw, int sh, uint32_t destination, int dw, int dh, bool glow, bool fxaa);
  // Draw calls of the last draw.
  int draw_calls() const { return draw_calls_; }

 private:
  bool ensure_glow_buffers(int w, int h);
  void release_buffers();
  ShaderProgram pick_, blur_, composite_;
  int pick_texel_ = -1, blur_texel_ = -1, blur_step_ = -1, comp_texel_ = -1, comp_glow_on_ = -1, comp_fxaa_ = -1;
  uint32_t vao_ = 0;
  uint32_t fbo_[2] = {0, 0}, tex_[2] = {0, 0};
  int glow_w_ = 0, glow_h_ = 0;
  int draw_calls_ = 0;
};

}  // namespace engine
