#include "render/DriverModules.h"

namespace engine {

// A page has no driver modules: WebGL is the browser's.
void pin_graphics_driver_modules() {}

}  // namespace engine
