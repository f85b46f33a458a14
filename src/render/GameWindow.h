// What the program asks of its window back end. The back end itself (WindowSystem, on SDL and
// OpenGL) is built into the back-end module, so the program knows it only through this class.
#pragma once

#include <string>
#include <vector>

#include "engine/System.h"
#include "render/WindowOptions.h"

namespace engine {

// One scene's benchmark figures: every frame it drew, drawing times after glFinish, and the draw
// calls of its last frame.
struct SceneFigures {
  std::string scene;
  int frames = 0;
  double median_ms = 0.0;
  double p99_ms = 0.0;
  int draw_calls = 0;
};

// The figures of a benchmark run: the scene on screen at the end (the measured one), the scenes
// before it in the order they were shown, and the renderer's settings at the end.
struct WindowFigures {
  int frames = 0;
  double median_ms = 0.0;
  double p99_ms = 0.0;
  int draw_calls = 0;
  int ui_draw_calls = 0;
  std::vector<SceneFigures> scenes;  // every scene shown, the last one included
  std::string quality;               // the preset in use ("low", "medium", "high")
  double resolution_scale = 1.0;     // of the 3D view at the end
};

class GameWindow : public System {
 public:
  // Opens the window and prepares drawing. False when no OpenGL 3.3 (or ES 3.0) context can be
  // made or the shaders fail; error() then says what is missing (the game exits with code 3).
  virtual bool create(const WindowOptions& options) = 0;
  virtual const std::string& error() const = 0;
  // Frames per second held when vsync does not; 0 for no limit.
  virtual void set_target_frame_rate(int fps) = 0;
  // Turns vsync on or off; false when the driver cannot sync.
  virtual bool set_vsync(bool on) = 0;
  // Waits for the GPU (glFinish) before timing each frame, so render times are real (benchmarks).
  virtual void set_finish_frames(bool on) = 0;
  // The GL version, renderer and video driver in use.
  virtual std::string description() const = 0;
  // True when the GL driver draws on the CPU (Mesa's llvmpipe, softpipe or swrast).
  virtual bool software_renderer() const = 0;
  // Writes the last presented frame to `png_path`; false (logged) before any frame or on write errors.
  virtual bool save_screenshot(const std::string& png_path) = 0;
  virtual WindowFigures figures() const = 0;
};

}  // namespace engine
