// The offscreen framebuffers every frame is drawn into: the 3D view goes into a
// multisampled buffer (when the driver allows), is resolved into the final buffer,
// the UI is drawn over it there (ImGui antialiases its own edges), and the final
// buffer is copied to the window. It is kept until the next frame, so a screenshot
// can be read at any time after a frame.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // Makes the buffers width x height pixels with up to `samples` samples for the 3D view (clamped
  // to the driver's maximum; 0 or 1 for none). Keeps them when nothing changed. False when the
  // driver refuses.
  bool resize(int width, int height, int samples);
  // Where the 3D view is drawn (with depth).
  uint32_t scene_framebuffer() const { return samples_ > 0 ? msaa_fbo_ : final_fbo_; }
  // Where the UI is drawn, after resolve().
  uint32_t final_framebuffer() const { return final_fbo_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int samples() const { return samples_; }
  // Resolves the multisampled 3D view into the final buffer (nothing to do without samples).
  void resolve() const;
  // Copies the final buffer to framebuffer `destination` (0: the window), same size.
  void present(uint32_t destination) const;
  // The final buffer's pixels, RGBA with rows from the top and opaque alpha. False before any frame.
  bool read_pixels(std::vector<uint8_t>& rgba) const;

 private:
  void release();
  bool make(uint32_t& fbo, uint32_t& color, uint32_t& depth, int samples);
  uint32_t msaa_fbo_ = 0, msaa_color_ = 0, msaa_depth_ = 0;
  uint32_t final_fbo_ = 0, final_color_ = 0, final_depth_ = 0;
  int width_ = 0, height_ = 0, samples_ = 0, asked_samples_ = -1;
};

}  // namespace engine
