// How the game window opens: size, full screen, vsync, frame rate, antialiasing,
// the OpenGL version asked for, fonts and shadow quality.
#pragma once

#include <string>

#include "render/FontSet.h"

namespace engine {

struct WindowOptions {
  std::string title = "Marvane";
  int width = 1280;  // window size in screen units (the drawable may hold more pixels on high-DPI screens)
  int height = 720;
  bool fullscreen = false;
  // Opens the window without showing it (tests, screenshots, benchmarks).
  bool hidden = false;
  bool vsync = true;
  // Frames per second the frame limiter holds when vsync does not; 0 for no limit.
  int target_frame_rate = 60;
  // Multisampling of the 3D view and the UI, clamped to what the driver offers; 0 or 1 for none.
  int msaa_samples = 4;
  // The desktop OpenGL core version asked for, and whether OpenGL ES 3.0 may stand in.
  int gl_major = 3;
  int gl_minor = 3;
  bool allow_gles = true;
  FontPaths fonts;
  // Shadow map texels per side; 0 turns shadows off.
  int shadow_map_size = 1024;
};

}  // namespace engine
