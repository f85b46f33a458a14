// The SDL window and its OpenGL context: OpenGL 3.3 core (or OpenGL ES 3.0 when
// allowed and the desktop version is missing), high-DPI aware, resizable, full
// screen on request. Without DISPLAY and WAYLAND_DISPLAY it opens through SDL's
// offscreen driver, which still gives a real GL context.
#pragma once

#include <string>

#include "engine/Math.h"
#include "render/WindowOptions.h"

struct SDL_Window;

namespace engine {

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window and makes its context current. False with `error` naming what is missing.
  bool open(const WindowOptions& options, std::string& error);
  void close();
  bool is_open() const { return window_ != nullptr; }
  SDL_Window* handle() const { return window_; }

  // Size in screen units (mouse coordinates) and in pixels (what GL draws).
  Vec2 window_size() const;
  Vec2 drawable_size() const;
  void swap();
  // Makes this window's GL context the current one (before deleting GL objects).
  void make_current();
  void set_fullscreen(bool on);
  bool fullscreen() const;
  // The windowed size in screen units, centred again.
  void set_size(int width, int height);
  // The desktop entry's id: the window's class and application id.
  static constexpr const char* kDesktopId = "io.marvane.Marvane";
  // Asks for vsync; false when the driver cannot sync swaps.
  bool set_vsync(bool on);
  // "OpenGL 4.5 (Core Profile) Mesa 22.3.6 on llvmpipe (...), video driver offscreen".
  const std::string& description() const { return description_; }
  bool is_gles() const { return gles_; }
  // True on llvmpipe, softpipe, swrast or SwiftShader: the GPU's work is done by the CPU.
  bool software_renderer() const;
  // Only a GPU's window has a depth buffer (the 3D view may then be drawn straight into it).
  bool has_depth() const { return has_depth_; }

 private:
  bool create(const WindowOptions& options, bool gles, int depth_bits, std::string& error);
  // Makes the window and its context again with a 24-bit depth buffer; keeps the one there is if that fails.
  void add_depth_buffer(const WindowOptions& options);
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool video_started_ = false;
  bool controllers_started_ = false;
  bool gles_ = false;
  bool has_depth_ = false;
  std::string description_;
};

}  // namespace engine
