/*
 * Owns up to two offscreen GL framebuffers: a single-sample one, and a multisampled one when
 * antialiasing is requested and the driver accepts it. resize() comes first; multisampled drawing
 * must then pass through resolve(), because present() and read_pixels() read only the
 * single-sample buffer. The work is done by GL calls, so a context must be current, and
 * framebuffer 0 is bound again after each copy or read.
 */
#include "render/RenderTarget.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "engine/Log.h"

namespace engine {

RenderTarget::~RenderTarget() { release(); }

// Zeroes each name once deleted, so repeated calls do nothing and the next resize() builds from
// scratch.
void RenderTarget::release() {
  for (GLuint* f : {&msaa_fbo_, &final_fbo_})
    if (*f) glDeleteFramebuffers(1, f), *f = 0;
  for (GLuint* r : {&msaa_color_, &msaa_depth_, &final_color_, &final_depth_})
    if (*r) glDeleteRenderbuffers(1, r), *r = 0;
  width_ = height_ = 0;
}

// Sizes the storage from width_ and height_, which must be set beforehand; 0 samples means
// ordinary storage. On failure the created names stay in the arguments for the caller to delete.
bool RenderTarget::make(uint32_t& fbo, uint32_t& color, uint32_t& depth, int samples) {
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGenRenderbuffers(1, &color);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width_, height_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  // Depth uses the same sample count as colour, since GL calls a framebuffer with mixed counts
  // incomplete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width_, height_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  return ok;
}

bool RenderTarget::resize(int width, int height, int samples) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  // Compares with the count asked for, not the one granted: asking for 8 where the limit is 4
  // stores 4, and comparing with that would rebuild the buffers on every call.
  if (final_fbo_ && width == width_ && height == height_ && samples == asked_samples_) return true;
  release();
  asked_samples_ = samples;
  GLint max_samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  samples_ = std::clamp(samples, 0, static_cast<int>(max_samples));
  // A single sample smooths nothing, so the extra buffer and the resolve are saved.
  if (samples_ == 1) samples_ = 0;
  width_ = width;
  height_ = height;
  if (!make(final_fbo_, final_color_, final_depth_, 0)) {
    log("the frame buffer could not be made (" + std::to_string(width) + "x" + std::to_string(height) + ")");
    return false;
  }
  // A refused multisampled buffer is not an error: zeroed names and samples_ = 0 make resolve()
  // return early, and the single-sample buffer remains usable.
  if (samples_ > 0 && !make(msaa_fbo_, msaa_color_, msaa_depth_, samples_)) {
    log("multisampled framebuffer refused; drawing without antialiasing");
    glDeleteFramebuffers(1, &msaa_fbo_);
    glDeleteRenderbuffers(1, &msaa_color_);
    glDeleteRenderbuffers(1, &msaa_depth_);
    msaa_fbo_ = msaa_color_ = msaa_depth_ = 0;
    samples_ = 0;
  }
  return true;
}

void RenderTarget::resolve() const {
  if (samples_ == 0 || !msaa_fbo_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, final_fbo_);
  // Both rectangles match because a multisampled source can't be scaled. Only colour is copied;
  // depth stays behind.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::present(uint32_t destination) const {
  if (!final_fbo_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, final_fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
  // Copies one to one from the lower left corner, so a destination of another size is not
  // stretched to fit.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool RenderTarget::read_pixels(std::vector<uint8_t>& rgba) const {
  if (!final_fbo_) return false;
  const size_t row = static_cast<size_t>(width_) * 4;
  std::vector<uint8_t> flipped(row * static_cast<size_t>(height_));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, final_fbo_);
  // Rows are packed without padding, matching `row`. The setting stays in the context afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Replaces whatever size the caller's vector had. Rows are then copied in reverse: with height
  // 3, output row 0 comes from GL row 2.
  rgba.resize(flipped.size());
  // GL rows start at the bottom.
  for (int y = 0; y < height_; ++y)
    std::memcpy(rgba.data() + static_cast<size_t>(y) * row, flipped.data() + static_cast<size_t>(height_ - 1 - y) * row, row);
  // Blending may leave any alpha in the buffer; forcing 255 keeps the saved picture opaque.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

}  // namespace engine
