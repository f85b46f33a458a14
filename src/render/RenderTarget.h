// The offscreen framebuffer every frame is drawn into (multisampled when the driver
// allows), shown by a blit to the window and kept until the next frame, so a
// screenshot can be read at any time after a frame.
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

  // Makes the buffers width x height pixels with up to `samples` samples (clamped to the driver's
  // maximum; 0 or 1 for none). Keeps them when nothing changed. False when the driver refuses.
  bool resize(int width, int height, int samples);
  // The framebuffer to draw into.
  uint32_t framebuffer() const { return fbo_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int samples() const { return samples_; }
  // Copies the frame to framebuffer `destination` (0: the window), same size.
  void present(uint32_t destination) const;
  // The frame's pixels, RGBA with rows from the top and opaque alpha. False before any frame.
  bool read_pixels(std::vector<uint8_t>& rgba);

 private:
  void release();
  uint32_t fbo_ = 0, color_ = 0, depth_ = 0;
  uint32_t resolve_fbo_ = 0, resolve_color_ = 0;
  int width_ = 0, height_ = 0, samples_ = 0, asked_samples_ = -1;
};

}  // namespace engine
