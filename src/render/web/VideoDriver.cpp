#include "render/host/VideoDriver.h"

namespace engine {

// The page's canvas is SDL's one video driver there.
void choose_video_driver() {}

bool host_paces_frames() { return true; }

}  // namespace engine
