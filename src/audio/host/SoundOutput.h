// Whether the machine can play sound at all, asked before the sound device is opened: on the
// desktop a sound card or a sound server; a browser always has Web Audio.
#pragma once

namespace engine {

// False when this machine plainly has no sound output. Asking SDL anyway makes the sound
// library print its failures on standard error.
bool sound_output_possible();

}  // namespace engine
