#include "render/host/VideoDriver.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

namespace engine {
namespace {

bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

void choose_video_driver() {
  // With no display server, SDL's offscreen driver still makes a real GL context.
  if (!env_set("SDL_VIDEODRIVER") && !env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
}

std::string graphics_renderer_name() {
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return r ? r : "?";
}

bool host_paces_frames() { return false; }

bool desktop_gl_offered() { return true; }

bool context_can_be_made_again() { return true; }

double frame_budget_ms() { return 14.5; }

}  // namespace engine
