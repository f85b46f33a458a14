#include "render/WindowSystem.h"

#include <epoxy/gl.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "render/GlRenderer.h"
#include "render/PngWriter.h"
#include "render/RenderTarget.h"
#include "render/TextureCache.h"
#include "render/TextureLibrary.h"
#include "render/UiRenderer.h"
#include "render/Window.h"

namespace engine {
namespace {

// Below this many pixels on a side nothing is drawn.
constexpr float kMinDrawable = 8.0f;

}  // namespace

WindowSystem::WindowSystem(Engine& engine) : engine_(engine) {}

WindowSystem::~WindowSystem() { destroy(); }

void WindowSystem::destroy() {
  // GL objects go while their context is current.
  if (window_) window_->make_current();
  ui_.reset();
  scene_.reset();
  textures_.reset();
  target_.reset();
  window_.reset();
}

bool WindowSystem::create(const WindowOptions& options) {
  destroy();
  options_ = options;
  error_.clear();
  window_ = std::make_unique<Window>();
  if (!window_->open(options, error_)) {
    log(error_);
    destroy();
    return false;
  }
  if (options.vsync && !window_->set_vsync(true))
    log("vsync is not available; the frame limiter holds " + std::to_string(options.target_frame_rate) + " fps");
  if (!options.vsync) window_->set_vsync(false);
  limiter_.set_target(options.target_frame_rate);

  textures_ = std::make_unique<TextureCache>();
  scene_ = std::make_unique<GlRenderer>(*textures_);
  scene_->set_shadow_map_size(options.shadow_map_size);
  ui_ = std::make_unique<UiRenderer>(*textures_, options.fonts);
  target_ = std::make_unique<RenderTarget>();
  Vec2 d = window_->drawable_size();
  std::string why;
  if (!scene_->init(why) || !ui_->init(std::max(d.y, 1.0f) / 720.0f, why)) {
    error_ = "the renderer could not start: " + why;
    log(error_);
    destroy();
    return false;
  }
  TextureLibrary::shared();  // paint the built-in pictures now rather than in the first frame
  target_->resize(static_cast<int>(d.x), static_cast<int>(d.y), options.msaa_samples);
  log("window: " + window_->description() + ", " + std::to_string(static_cast<int>(d.x)) + "x" +
      std::to_string(static_cast<int>(d.y)) + " pixels, " + std::to_string(target_->samples()) + "x MSAA");
  engine_.input().set_screen_size(window_->window_size());
  return true;
}

bool WindowSystem::set_vsync(bool on) { return window_ && window_->set_vsync(on); }

Vec2 WindowSystem::window_size() const { return window_ ? window_->window_size() : Vec2(0.0f); }
Vec2 WindowSystem::drawable_size() const { return window_ ? window_->drawable_size() : Vec2(0.0f); }
std::string WindowSystem::description() const { return window_ ? window_->description() : std::string(); }

bool WindowSystem::software_renderer() const {
  const std::string d = description();
  return d.find("llvmpipe") != std::string::npos || d.find("softpipe") != std::string::npos ||
         d.find("swrast") != std::string::npos || d.find("SwiftShader") != std::string::npos;
}

void WindowSystem::toggle_fullscreen() {
  if (window_) window_->set_fullscreen(!window_->fullscreen());
}

bool WindowSystem::paused() const {
  if (!window_ || minimized_) return true;
  Vec2 d = window_->drawable_size();
  return d.x < kMinDrawable || d.y < kMinDrawable;
}

void WindowSystem::poll_input(Input& input) {
  if (!window_) return;
  WindowEvents ev;
  input_.poll(input, window_->window_size(), ev);
  if (ev.close) engine_.quit();
  if (ev.focus_lost) {
    input.release_all();
    input_.release();
    engine_.send_app_focus(false);
  }
  if (ev.focus_gained) engine_.send_app_focus(true);
  if (ev.minimized && !minimized_) {
    minimized_ = true;
    engine_.send_app_pause(true);
  } else if (ev.restored && minimized_) {
    minimized_ = false;
    engine_.send_app_pause(false);
  }
  if (ev.toggle_fullscreen) toggle_fullscreen();
  input.set_screen_size(window_->window_size());
}

void WindowSystem::render() {
  if (!window_) return;
  if (paused()) {
    // Nothing to draw, but the loop must not spin.
    limiter_.wait();
    return;
  }
  auto start = std::chrono::steady_clock::now();
  Vec2 d = window_->drawable_size();
  int w = static_cast<int>(d.x), h = static_cast<int>(d.y);
  target_->resize(w, h, options_.msaa_samples);
  scene_->render(engine_, target_->scene_framebuffer(), w, h);
  target_->resolve();
  glBindFramebuffer(GL_FRAMEBUFFER, target_->final_framebuffer());
  ui_->render(engine_, w, h);
  target_->present(0);
  if (finish_frames_) glFinish();
  auto drawn = std::chrono::steady_clock::now();
  window_->swap();
  has_frame_ = true;
  ++frames_presented_;
  draw_calls_ = scene_->draw_calls() + ui_->draw_calls();
  limiter_.wait();
  auto now = std::chrono::steady_clock::now();
  double frame_ms = last_present_ == std::chrono::steady_clock::time_point{}
                        ? 0.0
                        : std::chrono::duration<double, std::milli>(now - last_present_).count();
  last_present_ = now;
  stats_.add(frame_ms, std::chrono::duration<double, std::milli>(drawn - start).count(), draw_calls_);
}

void WindowSystem::scene_loaded(Scene&) {
  if (ui_) ui_->forget_pictures();
  if (textures_) textures_->prune();
}

WindowFigures WindowSystem::figures() const {
  const FrameSummary r = stats_.render_times();
  return {r.frames, r.median_ms, r.p99_ms, draw_calls_, ui_ ? ui_->draw_calls() : 0};
}

bool WindowSystem::read_pixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!window_ || !has_frame_) return false;
  if (!target_->read_pixels(rgba)) return false;
  width = target_->width();
  height = target_->height();
  return true;
}

bool WindowSystem::save_screenshot(const std::string& png_path) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!read_pixels(rgba, w, h)) {
    log("screenshot not written: no frame has been drawn yet (" + png_path + ")");
    return false;
  }
  return write_png(png_path, w, h, rgba);
}

}  // namespace engine
