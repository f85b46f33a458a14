// The game's window back end: an SDL window with an OpenGL context, the 3D and UI
// renderers, input from SDL, screenshots and frame timing. Add it to the engine
// after create() succeeded; the engine then calls poll_input and render each frame.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/System.h"
#include "render/FrameLimiter.h"
#include "render/FrameStats.h"
#include "render/SdlInput.h"
#include "render/WindowOptions.h"

namespace engine {

class Engine;
class GlRenderer;
class RenderTarget;
class TextureCache;
class UiRenderer;
class Window;

class WindowSystem : public System {
 public:
  explicit WindowSystem(Engine& engine);
  ~WindowSystem() override;
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;

  // Opens the window and prepares drawing. False when no OpenGL 3.3 (or ES 3.0) context can be
  // made or the shaders fail; error() then says what is missing (the game exits with code 3).
  bool create(const WindowOptions& options = {});
  const std::string& error() const { return error_; }

  // Feeds SDL's events into `input` and answers window events (close, focus, minimise, F11).
  void poll_input(Input& input) override;
  // Draws the scene and the canvases and presents the frame (paused while minimised or tiny).
  void render() override;
  void scene_loaded(Scene&) override;

  // Writes the last presented frame to `png_path`; false (logged) before any frame or on write errors.
  bool save_screenshot(const std::string& png_path);
  // The last presented frame as RGBA rows from the top; false before any frame.
  bool read_pixels(std::vector<uint8_t>& rgba, int& width, int& height);

  // Frames per second held when vsync does not; 0 for no limit. Default 60.
  void set_target_frame_rate(int fps) { limiter_.set_target(fps); }
  int target_frame_rate() const { return limiter_.target(); }
  // Turns vsync on or off; false when the driver cannot sync.
  bool set_vsync(bool on);
  // Waits for the GPU (glFinish) before timing each frame, so render times are real (benchmarks).
  void set_finish_frames(bool on) { finish_frames_ = on; }
  // Draw calls of the last frame (3D, shadows and UI).
  int draw_calls() const { return draw_calls_; }
  const FrameStats& frame_stats() const { return stats_; }
  FrameStats& frame_stats() { return stats_; }
  // Frames drawn and presented since create().
  long frames_presented() const { return frames_presented_; }
  // True while nothing is drawn: minimised, or a drawable smaller than a few pixels.
  bool paused() const;
  void toggle_fullscreen();
  Vec2 window_size() const;
  Vec2 drawable_size() const;
  // The GL version, renderer and video driver in use.
  std::string description() const;
  // True when the GL driver draws on the CPU (Mesa's llvmpipe, softpipe or swrast).
  bool software_renderer() const;
  // Multisampling of the frames from now on (0 or 1: none), clamped to what the driver offers.
  void set_msaa_samples(int samples) { options_.msaa_samples = samples; }
  int msaa_samples() const { return options_.msaa_samples; }
  GlRenderer* scene_renderer() { return scene_.get(); }
  UiRenderer* ui_renderer() { return ui_.get(); }

 private:
  void destroy();
  Engine& engine_;
  std::string error_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<GlRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  std::unique_ptr<RenderTarget> target_;
  SdlInput input_;
  FrameLimiter limiter_;
  FrameStats stats_;
  WindowOptions options_;
  bool minimized_ = false;
  bool finish_frames_ = false;
  bool has_frame_ = false;
  int draw_calls_ = 0;
  long frames_presented_ = 0;
  std::chrono::steady_clock::time_point last_present_{};
};

}  // namespace engine
