// How the game window opens: size, full screen, vsync, frame rate,
// the OpenGL version asked for, fonts and the quality preset.
#pragma once

#include <optional>
#include <string>

#include "engine/graphics/GraphicsQuality.h"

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
  // The desktop OpenGL core version asked for, and whether OpenGL ES 3.0 may stand in.
  int gl_major = 3;
  int gl_minor = 3;
  bool allow_gles = true;
  FontPaths fonts;
  // The quality preset for this run; none: the store's choice ("quality"), else Auto.
  std::optional<QualityPreset> quality;
};

}  // namespace engine
