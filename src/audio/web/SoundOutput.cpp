#include "audio/host/SoundOutput.h"

namespace engine {

// Web Audio is always there; the page resumes it at the player's first touch or key.
bool sound_output_possible() { return true; }

}  // namespace engine
