/*
 * Creates, resolves, copies and frees the GL framebuffers behind the 3D view. A frame runs
 * resize(), drawing into scene_framebuffer(), resolve(), then copy_to() or sampling
 * scene_texture(); without samples the resolved buffer is itself the drawing target, so resolve()
 * returns at once. The capture buffer has its own size and lifetime, and resize() never touches
 * it. Functions that bind a framebuffer leave 0 bound, so a caller binds its own target
 * afterwards. All of this, the destructor included, needs the GL context to be current.
 */
#include "render/RenderTarget.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "engine/Log.h"
#include "render/GlTexture.h"

namespace engine {
namespace {

// With `samples` 0 the multisample call allocates ordinary single-sample storage, so one helper
// serves every renderbuffer here.
GLuint renderbuffer(GLenum format, int samples, int w, int h) {
  GLuint rb = 0;
  glGenRenderbuffers(1, &rb);
  glBindRenderbuffer(GL_RENDERBUFFER, rb);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  return rb;
}

// A framebuffer of colour `color` (a texture when `texture`, else a renderbuffer) and, when `with_depth`,
// a depth renderbuffer.
bool make_framebuffer(GLuint& fbo, GLuint& color, GLuint& depth, int w, int h, int samples, bool texture,
                      bool with_depth = true) {
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  if (texture) {
    color = make_target_texture(GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  } else {
    color = renderbuffer(GL_RGBA8, samples, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  }
  // Without depth, `depth` keeps the 0 that the free before it left, and free_framebuffer skips
  // it.
  if (with_depth) {
    depth = renderbuffer(GL_DEPTH24_STENCIL8, samples, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  }
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return ok;
}

void free_framebuffer(GLuint& fbo, GLuint& color, GLuint& depth, bool texture) {
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (color) texture ? glDeleteTextures(1, &color) : glDeleteRenderbuffers(1, &color);
  if (depth) glDeleteRenderbuffers(1, &depth);
  // Zeroed names make a second free harmless and let `if (fbo)` tests mean "exists".
  fbo = color = depth = 0;
}

}  // namespace

RenderTarget::~RenderTarget() {
  release();
  free_framebuffer(capture_fbo_, capture_color_, capture_depth_, false);
}

void RenderTarget::release() {
  free_framebuffer(msaa_fbo_, msaa_color_, msaa_depth_, false);
  free_framebuffer(resolved_fbo_, resolved_color_, resolved_depth_, true);
  width_ = height_ = 0;
}

bool RenderTarget::resize(int width, int height, int samples) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  // Compared with the samples asked for, not those granted: asking for 8 where the driver allows 4
  // leaves samples_ at 4, and comparing with that would rebuild the buffers on every call.
  if (resolved_fbo_ && width == width_ && height == height_ && samples == asked_samples_) return true;
  release();
  asked_samples_ = samples;
  GLint max_samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  samples_ = std::clamp(samples, 0, static_cast<int>(max_samples));
  // One sample smooths nothing, so it takes the path without a second buffer and a resolve.
  if (samples_ == 1) samples_ = 0;
  width_ = width;
  height_ = height;
  if (samples_ > 0 && !make_framebuffer(msaa_fbo_, msaa_color_, msaa_depth_, width, height, samples_, false)) {
    log("multisampled framebuffer refused; drawing without antialiasing");
    free_framebuffer(msaa_fbo_, msaa_color_, msaa_depth_, false);
    // Must come before the resolved buffer is made: samples_ == 0 is what gives that one a depth
    // attachment and makes it the drawing target.
    samples_ = 0;
  }
  // Multisampled, the view is drawn (with depth) into the other buffer and only resolved into this one.
  if (!make_framebuffer(resolved_fbo_, resolved_color_, resolved_depth_, width, height, 0, true, samples_ == 0)) {
    log("the frame buffer could not be made (" + std::to_string(width) + "x" + std::to_string(height) + ")");
    return false;
  }
  return true;
}

void RenderTarget::resolve() const {
  if (samples_ == 0 || !msaa_fbo_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_fbo_);
  // Only colour is resolved, since the destination has no depth here; a multisample resolve needs
  // equal rectangles, hence no scaling at this step.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::copy_to(uint32_t destination, int dw, int dh) const {
  if (!resolved_fbo_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved_fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
  if (destination == 0) {
    // A browser clears the page's buffer after showing it, lazily, at the next draw or clear, and
    // a blit is neither: without a clear first, the interface's first draw would wipe the image.
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // At equal size nearest copies texel for texel; linear is wanted only when scaling.
  bool same = dw == width_ && dh == height_;
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

uint32_t RenderTarget::capture_framebuffer(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (capture_fbo_ && width == capture_width_ && height == capture_height_) return capture_fbo_;
  free_framebuffer(capture_fbo_, capture_color_, capture_depth_, false);
  capture_width_ = width;
  capture_height_ = height;
  if (!make_framebuffer(capture_fbo_, capture_color_, capture_depth_, width, height, 0, false)) {
    log("the capture buffer could not be made");
    // Leaves capture_fbo_ at 0, so this call returns 0, read_capture() reports false and the next
    // call tries again.
    free_framebuffer(capture_fbo_, capture_color_, capture_depth_, false);
  }
  return capture_fbo_;
}

bool RenderTarget::read_capture(std::vector<uint8_t>& rgba, int& width, int& height) const {
  if (!capture_fbo_) return false;
  width = capture_width_;
  height = capture_height_;
  const size_t row = static_cast<size_t>(width) * 4;
  // Read into a scratch buffer first because the rows are then turned over: with height 3, output
  // row 0 comes from row 2.
  std::vector<uint8_t> flipped(row * static_cast<size_t>(height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, capture_fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  rgba.resize(flipped.size());
  // GL rows start at the bottom.
  for (int y = 0; y < height; ++y)
    std::memcpy(rgba.data() + static_cast<size_t>(y) * row, flipped.data() + static_cast<size_t>(height - 1 - y) * row,
                row);
  // Alpha in a drawn frame need not be opacity (the shaders can keep glow in it), so it is
  // overwritten.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

}  // namespace engine
