// Which of SDL's video drivers the window uses, and who paces its frames: on the desktop the
// display server's driver (or the offscreen one where there is none), paced by vsync or the
// frame limiter; in a page the canvas's, paced by the browser's frame callback.
#pragma once

#include <string>

namespace engine {

// Sets SDL's video-driver hint before the video subsystem starts, unless the user chose one.
void choose_video_driver();
// True where the host calls each frame at the display's rate itself: the frame limiter must not wait.
bool host_paces_frames();
// False where only OpenGL ES is offered (a browser's WebGL2): the window asks for it first.
bool desktop_gl_offered();
// False where a window's first GL context cannot be replaced by another with a different pixel
// format (a page's canvas keeps its first WebGL context).
bool context_can_be_made_again();
// What a frame may take as the frame governor measures it (from one frame's end to the next one's
// draw): on the desktop the frame's own work, a little under 1/60 s; in a page the browser's
// interval between frame callbacks, which holds the display's wait and the GPU's work too (a
// browser's glFinish does not wait for it), so there the budget is two display frames.
double frame_budget_ms();
// The name of the GPU or software renderer behind the current GL context ("llvmpipe (LLVM 15...)",
// "SwiftShader Device (Subzero)..."): a browser hides it behind "WebKit WebGL" unless asked.
std::string graphics_renderer_name();

}  // namespace engine
