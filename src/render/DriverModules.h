// The leak check of sanitizer builds runs at exit, after the OpenGL driver has been
// unloaded, so the driver's own small leaks show up under an unknown module that no
// suppression can name, and a windowed run fails. Pinning the loaded driver modules
// keeps them mapped to the end, so what they still point at is not a leak and what
// they do leak carries their names, which cmake/lsan.supp knows.
#pragma once

namespace engine {

// Marks every loaded module of the GL stack (".../dri/*_dri.so", libEGL*, libGL*) as never to be unloaded;
// the window calls it after creating its GL context. Does nothing outside AddressSanitizer builds.
void pin_graphics_driver_modules();

}  // namespace engine
