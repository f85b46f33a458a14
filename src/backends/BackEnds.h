// The back ends that need SDL and OpenGL (the window with its renderers and input, the sound
// device) are built into one shared module of our own, which the program opens only when a
// window or a sound device is wanted: a headless run never maps SDL and the libraries it pulls in
// (X11, Wayland, PulseAudio, ALSA, codecs). The module resolves the engine's symbols from the
// program, which exports them. Its one entry point hands over this table.
#pragma once

#include <memory>

#include "audio/Mixer.h"
#include "render/GameWindow.h"

namespace engine {

struct BackEnds {
  // MARVANE_VERSION of the module, checked against the program's.
  const char* version;
  // A window back end not yet created (GameWindow::create opens it).
  std::unique_ptr<GameWindow> (*make_window)(Engine& engine);
  SoundDeviceOpener open_sound_device;
};

// The name of the module's entry point, a function `const BackEnds* ()` with C linkage.
inline constexpr const char* kBackEndsEntry = "marvane_back_ends";

}  // namespace engine
