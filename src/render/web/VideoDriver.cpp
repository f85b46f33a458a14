#include "render/host/VideoDriver.h"

#include <emscripten.h>

#include <cstdlib>

namespace engine {
namespace {

EM_JS(char*, unmasked_renderer, (), {
  const gl = typeof GLctx !== "undefined" ? GLctx : null;
  const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
  const name = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : (gl ? gl.getParameter(gl.RENDERER) : "?");
  return stringToNewUTF8(String(name));
});

}  // namespace

std::string graphics_renderer_name() {
  char* name = unmasked_renderer();
  std::string out = name ? name : "?";
  std::free(name);
  return out;
}


// The page's canvas is SDL's one video driver there.
void choose_video_driver() {}

bool host_paces_frames() { return true; }

bool desktop_gl_offered() { return false; }

// A canvas gives its first WebGL context back on every later request, whatever it asks for: the
// page keeps the window without a depth buffer and always draws the 3D view offscreen.
bool context_can_be_made_again() { return false; }

double frame_budget_ms() { return 33.0; }

}  // namespace engine
