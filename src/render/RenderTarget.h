// The offscreen buffers of the 3D view when it is not drawn straight into the window: a
// buffer at the resolution scale (multisampled when the preset asks), resolved into a
// single-sample texture, which the composite pass (or a plain filtered copy) scales up
// into the window, where the interface is then drawn at full size. The resolved image is
// kept, so a still scene can be shown again without drawing it. A capture buffer of the
// window's size takes a frame for a screenshot.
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

  // Makes the 3D view's buffers width x height pixels with up to `samples` samples (clamped to
  // the driver's maximum; 0 or 1 for none). Keeps them when nothing changed (true then too).
  // False when the driver refuses.
  bool resize(int width, int height, int samples);
  // Where the 3D view is drawn (with depth).
  uint32_t scene_framebuffer() const { return samples_ > 0 ? msaa_fbo_ : resolved_fbo_; }
  // The single-sample image after resolve(), a texture with linear filtering.
  uint32_t scene_texture() const { return resolved_color_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int samples() const { return samples_; }
  // Resolves the multisampled view into the texture (nothing to do without samples).
  void resolve() const;
  // Copies the image scaled to framebuffer `destination` (0: the window) of dw x dh pixels.
  void copy_to(uint32_t destination, int dw, int dh) const;

  // A framebuffer of width x height pixels (with depth) for a frame that is read back.
  uint32_t capture_framebuffer(int width, int height);
  // The capture buffer's pixels, RGBA with rows from the top and opaque alpha. False before a capture.
  bool read_capture(std::vector<uint8_t>& rgba, int& width, int& height) const;

 private:
  void release();
  uint32_t msaa_fbo_ = 0, msaa_color_ = 0, msaa_depth_ = 0;
  uint32_t resolved_fbo_ = 0, resolved_color_ = 0, resolved_depth_ = 0;
  uint32_t capture_fbo_ = 0, capture_color_ = 0, capture_depth_ = 0;
  int capture_width_ = 0, capture_height_ = 0;
  int width_ = 0, height_ = 0, samples_ = 0, asked_samples_ = -1;
};

}  // namespace engine
