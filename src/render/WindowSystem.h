// The game's window back end: an SDL window with an OpenGL context, the 3D and UI
// renderers, input from SDL, screenshots and frame timing. Add it to the engine
// after create() succeeded; the engine then calls poll_input and render each frame.
// The program reaches it through the back-end module (backends/BackEnds.h).
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Display.h"
#include "engine/graphics/GraphicsQuality.h"
#include "render/FrameGovernor.h"
#include "render/FrameLimiter.h"
#include "render/FrameStats.h"
#include "render/GameWindow.h"
#include "render/RenderSettings.h"
#include "render/SdlInput.h"
#include "render/WindowOptions.h"

namespace engine {

class Engine;
class GlRenderer;
class PostPass;
class RenderTarget;
class TextureCache;
class UiRenderer;
class Window;

class WindowSystem : public GameWindow, public GraphicsQuality, public Display {
 public:
  explicit WindowSystem(Engine& engine);
  ~WindowSystem() override;
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;

  bool create(const WindowOptions& options) override;
  const std::string& error() const override { return error_; }

  // Feeds SDL's events into `input` and answers window events (close, focus, minimise, F11).
  void poll_input(Input& input) override;
  // Draws the scene and the canvases and presents the frame (paused while minimised or tiny).
  void render() override;
  void scene_loaded(Scene&) override;

  bool save_screenshot(const std::string& png_path) override;
  // The last presented frame as RGBA rows from the top; false before any frame.
  bool read_pixels(std::vector<uint8_t>& rgba, int& width, int& height);

  // Default 60.
  void set_target_frame_rate(int fps) override { limiter_.set_target(fps); }
  int target_frame_rate() const { return limiter_.target(); }
  bool set_vsync(bool on) override;
  void set_finish_frames(bool on) override { finish_frames_ = on; }
  // Draw calls of the last frame (3D, shadows and UI).
  int draw_calls() const { return draw_calls_; }
  const FrameStats& frame_stats() const { return stats_; }
  FrameStats& frame_stats() { return stats_; }
  // Frames drawn and presented since create().
  long frames_presented() const { return frames_presented_; }
  // True while nothing is drawn: minimised, or a drawable smaller than a few pixels.
  bool paused() const;
  void toggle_fullscreen();
  bool fullscreen() const override;
  void set_fullscreen(bool on) override;
  void set_window_size(int width, int height) override;
  Vec2 window_size() const;
  Vec2 drawable_size() const;
  std::string description() const override;
  bool software_renderer() const override;
  WindowFigures figures() const override;

  void set_quality(QualityPreset preset) override;
  QualityPreset quality() const override { return quality_; }
  QualityPreset quality_in_use() const override { return settings_.preset; }
  float resolution_scale() const override { return governor_.scale(); }
  const RenderSettings& settings() const { return settings_; }
  // True when the last frame drew the 3D view straight into the window (render/ScenePath.h).
  bool drew_direct() const { return drew_direct_; }
  // True when the last frame drew the 3D view afresh (not shown again from the last image).
  bool drew_scene() const { return drew_scene_; }
  GlRenderer* scene_renderer() { return scene_.get(); }
  UiRenderer* ui_renderer() { return ui_.get(); }

 private:
  void destroy();
  // Draws the 3D view at `scale` and the interface into framebuffer `destination` (0: the window)
  // of w x h pixels.
  void draw_frame(uint32_t destination, int w, int h, float scale);
  // Before the second frame of a scene and the first of a preset: draws the frame unseen, so the
  // preset's shaders are compiled during the load and not in play; while Auto chooses, a scene's
  // also times the presets and starts at the richest that holds its aim.
  void warm_up(int w, int h);
  // One unseen frame at `scale`, finished; its milliseconds.
  double draw_unseen(int w, int h, float scale);
  // Applies the settings of `preset` (Low, Medium or High) from the next frame, the 3D view at
  // `scale` (0: the preset's full scale).
  void use_preset(QualityPreset preset, bool choosing, float scale = 0.0f);
  // After each frame: the governor's verdict on the resolution scale and Auto's preset.
  void govern(double busy_ms);
  Engine& engine_;
  std::string error_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<GlRenderer> scene_;
  // Made at the first frame that asks for glow or FXAA (most presets on a software renderer never do).
  std::unique_ptr<PostPass> post_;
  bool post_failed_ = false;
  PostPass* post_pass();
  // Drops the glow and FXAA pass when the preset in use draws neither (a dearer one timed or left).
  void release_unused_passes();
  std::unique_ptr<UiRenderer> ui_;
  std::unique_ptr<RenderTarget> target_;
  SdlInput input_;
  FrameLimiter limiter_;
  FrameStats stats_;
  WindowOptions options_;
  RenderSettings settings_;
  FrameGovernor governor_;
  QualityPreset quality_ = QualityPreset::Auto;
  bool auto_stepped_down_ = false;
  bool software_ = false;
  // The interface's cover in the last frame: under an opaque one no 3D is drawn; under a dimmed
  // backdrop the 3D view is drawn every kDimmedEvery-th frame and shown again in between.
  bool covered_ = false;
  bool dimmed_ = false;
  bool cached_scene_ = false;  // the offscreen target holds a 3D image that may be shown again
  bool drew_scene_ = false;    // the last frame drew the 3D view (the governor counts only those)
  bool drew_direct_ = false;   // ... straight into the destination, with no offscreen target
  int dimmed_frames_ = 0;
  // A view in which nothing moved since the last frame is drawn every kStillEvery-th frame.
  uint64_t last_motion_ = 0;
  Mat4 drawn_view_{0.0f};  // the camera's matrix when the kept image was drawn
  int still_frames_ = 0;
  static constexpr int kStillEvery = 2;
  bool covered_last_ = false;  // the frame just drawn had no 3D view
  int scene_calls_ = 0;        // the 3D view's draw calls the last time it was drawn
  static constexpr int kDimmedEvery = 3;
  bool minimized_ = false;
  bool finish_frames_ = false;
  bool has_frame_ = false;
  int warm_pending_ = 2;  // 2: a scene's first frame (no warm-up) is next; 1: the next frame begins with one
  bool unseen_ = false;   // drawing a warm-up frame
  int draw_calls_ = 0;
  long frames_presented_ = 0;
  std::chrono::steady_clock::time_point last_present_{};
  std::chrono::steady_clock::time_point last_end_{};  // after the limiter's wait
};

}  // namespace engine
