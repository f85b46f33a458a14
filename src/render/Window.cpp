#include "render/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "engine/Log.h"
#include "render/AppIcon.h"
#include "render/DriverModules.h"
#include "render/host/VideoDriver.h"

namespace engine {
namespace {

// The desktop icon's picture on the window's title bar and task switcher.
void set_icon(SDL_Window* window) {
  constexpr int kSize = 64;
  auto icon = paint_app_icon(kSize);
  // The surface borrows the icon's pixels, so icon must live until SDL_FreeSurface. A row is 64 *
  // 4 = 256 bytes.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon->rgba.data(), kSize, kSize, 32, kSize * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    log(std::string("the window has no icon: ") + SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
}

}  // namespace

Window::~Window() { close(); }

// The context goes before its window, and the subsystems last. Cleared handles and flags make a
// second call do nothing, and only subsystems this window started are given back.
void Window::close() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (controllers_started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_started_ = controllers_started_ = false;
}

bool Window::open(const WindowOptions& options, std::string& error) {
  close();
  choose_video_driver();
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_APP_NAME, options.title.c_str());
  // The window's class (X11) and application id (Wayland) name the desktop entry, so the
  // desktop shows the entry's name and icon for the window. SDL 2 reads them from these variables.
  setenv("SDL_VIDEO_X11_WMCLASS", kDesktopId, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", kDesktopId, 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    return false;
  }
  video_started_ = true;
  // Controllers are optional: without them the keyboard and touches still drive the game.
  controllers_started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!controllers_started_) log(std::string("game controllers are not available: ") + SDL_GetError());

  std::string desktop_error = "not offered here";
  bool opened = desktop_gl_offered() && create(options, false, 0, desktop_error);
  if (!opened && options.allow_gles) {
    std::string es_error;
    opened = create(options, true, 0, es_error);
    if (opened && desktop_gl_offered())
      log("OpenGL " + std::to_string(options.gl_major) + "." + std::to_string(options.gl_minor) +
          " core is not available (" + desktop_error + "); using OpenGL ES 3.0");
    if (!opened) desktop_error += "; OpenGL ES 3.0: " + es_error;
  }
  if (!opened) {
    error = "no OpenGL " + std::to_string(options.gl_major) + "." + std::to_string(options.gl_minor) +
            " core context: " + desktop_error + ". The game needs a graphics driver with OpenGL 3.3 or OpenGL ES 3.0.";
    close();
    return false;
  }
  // Only now is the renderer known. A GPU draws the 3D view straight into the window at full scale,
  // which needs a depth buffer there; a software renderer keeps none (megabytes of its memory) and
  // draws the view offscreen. The depth size is part of the window's pixel format, chosen when SDL
  // makes the window (X11's visual, an EGL config), so a GPU's window is made again, still hidden.
  if (!software_renderer() && context_can_be_made_again()) add_depth_buffer(options);
  if (!options.hidden && (SDL_GetWindowFlags(window_) & SDL_WINDOW_HIDDEN)) SDL_ShowWindow(window_);
  return true;
}

void Window::add_depth_buffer(const WindowOptions& options) {
  SDL_Window* old_window = window_;
  void* old_context = context_;
  const std::string old_description = description_;
  window_ = nullptr;
  context_ = nullptr;
  std::string error;
  if (create(options, gles_, 24, error)) {
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(old_context));
    SDL_DestroyWindow(old_window);
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    return;
  }
  log("the window could not be made with a depth buffer (" + error + "); the 3D view is drawn offscreen");
  window_ = old_window;
  context_ = old_context;
  description_ = old_description;
  has_depth_ = false;
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

bool Window::software_renderer() const {
  const std::string& d = description_;
  return d.find("llvmpipe") != std::string::npos || d.find("softpipe") != std::string::npos ||
         d.find("swrast") != std::string::npos || d.find("SwiftShader") != std::string::npos;
}

bool Window::create(const WindowOptions& options, bool gles, int depth_bits, std::string& error) {
  if (window_) {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    context_ = nullptr;
  }
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, gles ? 3 : options.gl_major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : options.gl_minor);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The interface needs no depth buffer; the 3D view has one of its own offscreen (RenderTarget).
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth_bits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  // Hidden while it may still be made again (open() shows it once its pixel format is settled).
  flags |= options.hidden || context_can_be_made_again() ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int w = options.width > 0 ? options.width : 1280, h = options.height > 0 ? options.height : 720;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) {
    error = std::string("window: ") + SDL_GetError();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  // Also after a failed attempt: it has loaded the driver all the same.
  pin_graphics_driver_modules();
  if (!context_) {
    error = SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  gles_ = !epoxy_is_desktop_gl();
  int version = epoxy_gl_version();
  int needed = gles_ ? 30 : options.gl_major * 10 + options.gl_minor;
  if (version < needed) {
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    error = std::string("the driver offers only ") + (v ? v : "an unknown version");
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    return false;
  }
  int depth = 0;
  has_depth_ = depth_bits > 0 && SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth) == 0 && depth > 0;
  set_icon(window_);
  const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  description_ = std::string(gles_ ? "OpenGL ES " : "OpenGL ") + (v ? v : "?") + " on " + graphics_renderer_name() +
                 ", video driver " + SDL_GetCurrentVideoDriver();
  return true;
}

Vec2 Window::window_size() const {
  if (!window_) return Vec2(0.0f);
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return Vec2(float(w), float(h));
}

// Larger than window_size on high-DPI screens: 1280 x 720 units at twice the density are 2560 x
// 1440 pixels.
Vec2 Window::drawable_size() const {
  if (!window_) return Vec2(0.0f);
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return Vec2(float(w), float(h));
}

void Window::swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

void Window::make_current() {
  if (window_ && context_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void Window::set_fullscreen(bool on) {
  if (window_ && SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    log(std::string("full screen could not be changed: ") + SDL_GetError());
}

void Window::set_size(int width, int height) {
  if (!window_ || width <= 0 || height <= 0) return;
  SDL_SetWindowSize(window_, width, height);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

bool Window::fullscreen() const {
  // The constant contains the plain full-screen bit as well, so either kind of full screen counts.
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// The swap interval belongs to the current context, so this window's context must be current.
// Turning vsync off reports true whatever the driver answers.
bool Window::set_vsync(bool on) {
  if (!window_) return false;
  if (!on) {
    SDL_GL_SetSwapInterval(0);
    return true;
  }
  return SDL_GL_SetSwapInterval(1) == 0;
}

}  // namespace engine
