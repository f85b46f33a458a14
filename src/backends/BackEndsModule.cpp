/*
 * Fills a constant table with the window and sound factories and returns its address through one
 * exported C-linkage function, so callers need no C++ symbol names.
 */
#include "audio/SdlMixer.h"
#include "backends/BackEnds.h"
#include "render/WindowSystem.h"

namespace {

std::unique_ptr<engine::GameWindow> make_window(engine::Engine& engine) {
  return std::make_unique<engine::WindowSystem>(engine);
}

constexpr engine::BackEnds kBackEnds{MARVANE_VERSION, &make_window, &engine::open_sdl_mixer};

}  // namespace

extern "C" __attribute__((visibility("default"))) const engine::BackEnds* marvane_back_ends() { return &kBackEnds; }
