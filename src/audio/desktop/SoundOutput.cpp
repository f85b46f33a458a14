/*
 * Judges by environment variables and file paths alone and returns at the first sign found; a path
 * only has to exist, so no device is opened and no server contacted.
 */
#include "audio/host/SoundOutput.h"

#include <cstdlib>
#include <filesystem>

namespace engine {

bool sound_output_possible() {
  if (std::getenv("SDL_AUDIODRIVER")) return true;  // chosen on purpose (the tests' dummy driver)
  if (std::filesystem::exists("/dev/snd")) return true;
  if (std::getenv("PULSE_SERVER")) return true;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
    if (std::filesystem::exists(std::filesystem::path(runtime) / "pulse" / "native") ||
        std::filesystem::exists(std::filesystem::path(runtime) / "pipewire-0"))
      return true;
  return false;
}

}  // namespace engine
